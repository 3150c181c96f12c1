// The application delegate the platform drives: launch, background and foreground.
#pragma once

namespace eng {

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
  public:
    static Application* getInstance();
    virtual ~Application();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual ContextAttributes getContextAttributes() const { return {}; }

  protected:
    Application();
};

} // namespace eng
