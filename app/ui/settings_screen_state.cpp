/*
 * Checks a typed catalogue address, stores its origin and switches the application to it, or goes
 * back to the built-in catalogue. Both ways end in putInForce(), which makes the switch and tells
 * the views; a refused address gets no further than the error text.
 */
#include "settings_screen_state.h"

#include "repository/built_in_catalogue.h"
#include "site/catalogue_address.h"
#include "site/site_address.h"

namespace tideglass::ui {

// The built-in catalogue's address changes at every start: not worth showing.
QString SettingsScreenState::address() const
{
    return builtInCatalogueInForce() ? QString() : siteBaseUrl();
}

bool SettingsScreenState::builtInInForce() const
{
    return buildCatalogueInForce();
}

bool SettingsScreenState::save(const QString& text)
{
    const std::optional<QString> origin = originOf(text);
    if (!origin) {
        setErrorText(QStringLiteral("Enter an http or https address without a path, such as https://walls.example"));
        return false;
    }
    setErrorText(QString());
    storeCatalogueAddress(*origin);
    putInForce(*origin);
    return true;
}

void SettingsScreenState::useBuiltInCatalogue()
{
    setErrorText(QString());
    forgetCatalogueAddress();
    putInForce(QString());
}

void SettingsScreenState::setErrorText(const QString& text)
{
    if (errorText_ == text)
        return;
    errorText_ = text;
    emit errorTextChanged();
}

void SettingsScreenState::putInForce(const QString& origin)
{
    // Read before the override, for the comparison at the end: when the base URL comes out the
    // same, addressChanged is emitted but catalogueChanged is not.
    const QString before = siteBaseUrl();
    overrideSiteBaseUrl(origin);
    serveBuiltInCatalogueWhenInForce();
    emit addressChanged();
    if (siteBaseUrl() != before)
        emit catalogueChanged();
}

} // namespace tideglass::ui
