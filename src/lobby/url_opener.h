#pragma once
// URLOpener: opens a link set in scene data in the desktop's browser.
#include <string>

#include "platform/core/application.h"
#include "platform/core/component.h"

namespace pl {

class URLOpener : public Component {
public:
    std::string url;
    void OpenURL() { Application::OpenURL(url); }
    [[nodiscard]] unsigned passes() const override { return 0; }
};

}  // namespace pl
