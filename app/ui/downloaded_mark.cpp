/*
 * Looks a title's qualities up in the file names shared by the window, again whenever the title or
 * those names change, and signals only when the resulting text differs.
 */
#include "downloaded_mark.h"

namespace tideglass::ui {

void DownloadedMark::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    emit titleChanged();
    update();
}

void DownloadedMark::componentComplete()
{
    // Until here names_ is null, so a title set earlier gets its qualities from the update()
    // below.
    names_ = DownloadedNames::of(this);
    if (names_)
        connect(names_, &DownloadedNames::changed, this, &DownloadedMark::update);
    update();
}

void DownloadedMark::update()
{
    const QString qualities = names_ ? names_->qualitiesOf(title_) : QString();
    if (qualities == qualities_)
        return;
    qualities_ = qualities;
    emit qualitiesChanged();
}

} // namespace tideglass::ui
