#pragma once
// The one owner of an mpv handle: created with the options that keep a
// downloaded file from reaching further than itself, destroyed with the last
// reference. The player and the renderer of its video output share it, so the
// core outlives the render context made from it.

#include "video_libs/mpv_api.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <memory>

namespace tideglass {

class MpvCore {
public:
    // A running core, or null with *error set.
    static std::shared_ptr<MpvCore> create(const MpvApi& api, QString* error);
    ~MpvCore();

    MpvCore(const MpvCore&) = delete;
    MpvCore& operator=(const MpvCore&) = delete;

    const MpvApi& api() const { return api_; }
    mpv_handle* handle() const { return handle_; }

    // Asynchronous requests: the core carries them out in the order made.
    // A command's outcome comes back as an event carrying replyId.
    void command(std::initializer_list<QByteArray> arguments, uint64_t replyId = 0);
    void setFlag(const char* name, bool value);
    void setDouble(const char* name, double value);
    void setText(const char* name, const QByteArray& value);

    void observe(const char* name, mpv_format format, uint64_t id);
    void setWakeupCallback(void (*callback)(void*), void* context);
    QString errorText(int code) const;

private:
    MpvCore(const MpvApi& api, mpv_handle* handle) : api_(api), handle_(handle) {}

    const MpvApi& api_;
    mpv_handle* handle_;
};

} // namespace tideglass
