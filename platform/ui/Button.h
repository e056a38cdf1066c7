#pragma once
// A custom button: no chrome of its own, one background picture per state.
#include <map>
#include <memory>
#include <optional>

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"

namespace zv {

class Button : public Control {
public:
    explicit Button(Rect frame = {});
    // The usual two-picture button: one for rest, one while the finger is down.
    static std::shared_ptr<Button> custom(Rect frame, std::shared_ptr<Image> normal,
                                          std::shared_ptr<Image> highlighted);

    // A state given no picture (a missing bundle image) stays blank; a state never set shows the normal one.
    void setBackgroundImage(std::shared_ptr<Image> image, std::uint32_t state);
    std::shared_ptr<Image> currentBackgroundImage() const;
    // A disabled button never given a disabled picture draws its normal one at this opacity, as phones dim it.
    static constexpr double kDisabledOpacity = 0.5;
    // Disabled with no picture of its own for it: drawn at kDisabledOpacity.
    bool dimmed() const;

    void drawContent(cairo_t* cr, DrawContext& context) override;
    const Image* boundsPicture() const override;
    std::string kind() const override { return "Button"; }
    std::string describeContent() const override;

private:
    std::map<std::uint32_t, std::shared_ptr<Image>> backgrounds_;
};

}  // namespace zv
