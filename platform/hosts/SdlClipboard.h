#pragma once
// The desktop's clipboard through SDL (the video subsystem must be up).
#include "platform/ui/Clipboard.h"

namespace zv {

class SdlClipboard final : public Clipboard {
public:
    std::optional<std::string> text() const override;
    void setText(const std::string& text) override;
};

}  // namespace zv
