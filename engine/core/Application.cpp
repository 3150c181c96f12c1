// The one application delegate of the process, reachable by the platform layer.
#include "Application.h"

namespace eng {

namespace {
Application* gInstance = nullptr;
} // namespace

Application::Application() {
    gInstance = this;
}

Application::~Application() {
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

} // namespace eng
