#pragma once
// Every message a window's message host shows, in order, each dismissed at
// once so that the next one follows: the order is what the tests check.

#include "message_host.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace tideglass::test {

class MessageLog : public QObject {
public:
    explicit MessageLog(ui::MessageHost* host) : host_(host)
    {
        connect(host, &ui::MessageHost::currentChanged, this, [this] {
            if (host_->showing()) {
                texts << host_->text();
                failures << host_->failure();
                host_->dismiss();
            }
        });
    }
    QStringList texts;
    QList<bool> failures;

private:
    ui::MessageHost* host_;
};

} // namespace tideglass::test
