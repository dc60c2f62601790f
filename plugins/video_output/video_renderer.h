#pragma once
// Draws a VideoOutput's frames on the render thread: mpv renders into the
// item's framebuffer through its OpenGL render API. The render context lives
// and dies on this thread, and always before the core it was made from.

#include <QQuickFramebufferObject>

#include <mpv/render_gl.h>

#include <memory>

namespace tideglass {

class MpvCore;
class OutputRelay;

class VideoRenderer : public QQuickFramebufferObject::Renderer {
public:
    VideoRenderer() = default;
    ~VideoRenderer() override;

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override;
    void synchronize(QQuickFramebufferObject* item) override;
    void render() override;

private:
    void followCore();
    void createRenderContext();
    void freeRenderContext();
    void drawFrame();
    static void clearToBlack();
    static void requestRedraw(void* relay);
    static void* glProcAddress(void* context, const char* name);

    std::shared_ptr<OutputRelay> relay_;
    std::shared_ptr<MpvCore> wantedCore_; // the item's player's, at the last sync
    std::shared_ptr<MpvCore> core_;       // the one renderContext_ was made from
    mpv_render_context* renderContext_ = nullptr;
};

} // namespace tideglass
