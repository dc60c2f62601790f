#include "video_renderer.h"

#include "mpv_core.h"
#include "output_relay.h"
#include "video_logging.h"
#include "video_output/video_output.h"
#include "video_output/video_player.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>

#include <vector>

namespace tideglass {

VideoRenderer::~VideoRenderer()
{
    freeRenderContext(); // Qt deletes renderers on the render thread, context current
}

QOpenGLFramebufferObject* VideoRenderer::createFramebufferObject(const QSize& size)
{
    return new QOpenGLFramebufferObject(size);
}

// Runs on the render thread while the item's thread waits.
void VideoRenderer::synchronize(QQuickFramebufferObject* item)
{
    auto* output = static_cast<VideoOutput*>(item);
    relay_ = output->relay_;
    wantedCore_ = output->player_ ? output->player_->core() : nullptr;
}

void VideoRenderer::render()
{
    followCore();
    if (renderContext_)
        drawFrame();
    else
        clearToBlack();
    QQuickOpenGLUtils::resetOpenGLState(); // mpv leaves its own state behind
}

// A released or replaced player: let go of the old render context (and with
// it maybe the last reference to its core) and make one for the new core.
void VideoRenderer::followCore()
{
    if (wantedCore_ == core_)
        return;
    freeRenderContext();
    core_ = wantedCore_;
    if (core_)
        createRenderContext();
}

void VideoRenderer::createRenderContext()
{
    mpv_opengl_init_params glInit{&VideoRenderer::glProcAddress, nullptr};
    std::vector<mpv_render_param> params{
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
    };
#if QT_CONFIG(xcb)
    // Lets hardware decoding hand frames over without a copy.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        params.push_back({MPV_RENDER_PARAM_X11_DISPLAY, x11->display()});
#endif
    params.push_back({MPV_RENDER_PARAM_INVALID, nullptr});

    const MpvApi& api = core_->api();
    if (const int result = api.renderContextCreate(&renderContext_, core_->handle(), params.data()); result < 0) {
        qCWarning(lcVideo).noquote() << "The video output could not be created:" << core_->errorText(result);
        renderContext_ = nullptr;
        return;
    }
    api.renderContextSetUpdateCallback(renderContext_, &VideoRenderer::requestRedraw, relay_.get());
    relay_->reportRenderContext(core_);
}

void VideoRenderer::freeRenderContext()
{
    if (renderContext_) {
        const MpvApi& api = core_->api();
        api.renderContextSetUpdateCallback(renderContext_, nullptr, nullptr);
        api.renderContextFree(renderContext_);
        renderContext_ = nullptr;
    }
    core_.reset();
}

void VideoRenderer::drawFrame()
{
    QOpenGLFramebufferObject* target = framebufferObject();
    mpv_opengl_fbo fbo{int(target->handle()), target->width(), target->height(), 0};
    int flipY = 0; // the framebuffer is a texture that Qt Quick draws bottom-up
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    core_->api().renderContextRender(renderContext_, params);
}

void VideoRenderer::clearToBlack()
{
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
}

// Called by mpv on one of its threads when a new frame is due.
void VideoRenderer::requestRedraw(void* relay)
{
    static_cast<OutputRelay*>(relay)->requestUpdate();
}

void* VideoRenderer::glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

} // namespace tideglass
