#pragma once
// The resistance of a scroll pulled past its edge: the further out, the less the content follows,
// and it never goes more than `dimension` (the view's size on that axis) beyond the edge.
namespace zv {

// `offset` as the finger would put it; the offset shown, unchanged inside [min, max].
double rubberBand(double offset, double min, double max, double dimension);
// The inverse: the finger's offset that shows `shown` (for a drag that starts on a stretched band).
double unRubberBand(double shown, double min, double max, double dimension);

}  // namespace zv
