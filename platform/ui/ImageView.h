#pragma once
// Shows a picture, or a looping sequence of pictures.
#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace zv {

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center };

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    // Sized to the picture, at the origin.
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    ContentMode contentMode() const { return mode_; }
    void setContentMode(ContentMode mode);

    void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
    const std::vector<std::shared_ptr<Image>>& animationImages() const { return frames_; }
    void setAnimationDuration(double seconds) { duration_ = seconds; }
    double animationDuration() const { return duration_; }
    // 0 repeats without end.
    void setAnimationRepeatCount(int count) { repeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // Which frame shows at `now`; -1 when the still image shows.
    int frameIndexAt(double now);

    // Asks for the next frame of an animation to be decoded ahead while this one shows.
    void drawContent(cairo_t* cr, DrawContext& context) override;
    const Image* boundsPicture() const override;
    std::string kind() const override { return "ImageView"; }
    std::string describeContent() const override;
    // Where a picture lands in its bounds under the content mode.
    Rect placement(const Image& image) const;

private:

    std::shared_ptr<Image> image_;
    ContentMode mode_ = ContentMode::ScaleToFill;
    std::vector<std::shared_ptr<Image>> frames_;
    double duration_ = 0;
    int repeatCount_ = 0;
    bool animating_ = false;
    std::optional<double> started_;
};

}  // namespace zv
