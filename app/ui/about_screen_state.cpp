#include "about_screen_state.h"

#include "message_host.h"
#include "site/site_address.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace tideglass::ui {

// The build's own catalogue goes by its name; another one by its host.
QString AboutScreenState::sourceDisplayName()
{
    if (buildCatalogueInForce())
        return QStringLiteral(TIDEGLASS_SOURCE_DISPLAY_NAME);
    return QUrl(siteBaseUrl()).host();
}

QString AboutScreenState::developerName()
{
    return QStringLiteral(TIDEGLASS_DEVELOPER_NAME);
}

QString AboutScreenState::developerWebsite()
{
    return QStringLiteral(TIDEGLASS_DEVELOPER_WEBSITE);
}

void AboutScreenState::copy(const QString& text)
{
    const QPointer<MessageHost> messages = MessageHost::of(this);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    // The clipboard gives no error; a write that did not take leaves no trace
    // of the text, and then nothing is said.
    if (clipboard->text() != text)
        return;
    if (messages)
        messages->show(QStringLiteral("Copied."));
}

} // namespace tideglass::ui
