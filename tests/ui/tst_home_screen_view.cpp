// The home screen and the About screen rendered in a real Qt Quick window,
// against real local servers.

#include "fixture_server.h"
#include "home_screen_state.h"
#include "main_window_view.h"
#include "message_host.h"
#include "quick_items.h"
#include "repository/built_in_catalogue.h"
#include "site/catalogue_address.h"
#include "site/records.h"
#include "site/site_address.h"
#include "wallpapers_pane_state.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>

Q_IMPORT_QML_PLUGIN(TideglassPlugin)

using namespace tideglass;
using test::click;
using test::findItem;
using test::itemsBelow;

namespace {

const std::string homePage =
    "<a href='/tag:sea/'>Sea</a><a href='/tag:aurora/'>aurora</a><a href='/tag:city/'>City</a>";

// The visible delegate of a list whose text property reads text.
QQuickItem* rowWithText(QQuickItem* list, const QString& text)
{
    for (QQuickItem* item : itemsBelow(list)) {
        if (item->inherits("QQuickItemDelegate") && item->property("modelData").value<Category>().name() == text)
            return item;
    }
    return nullptr;
}

// The control that has the keyboard focus, or the delegate or card around it.
QQuickItem* focusedControl(QQuickWindow* window)
{
    QQuickItem* item = window->activeFocusItem();
    while (item && !item->inherits("QQuickControl") && !item->inherits("QQuickTextInput"))
        item = item->parentItem();
    return item;
}

// The focus ring of a control, shown or not; null when it has none.
QQuickItem* focusRingOf(QQuickItem* control)
{
    for (QQuickItem* item : itemsBelow(control))
        if (QString(item->metaObject()->className()).startsWith("FocusRing") &&
            item->property("control").value<QQuickItem*>() == control)
            return item;
    return nullptr;
}

// WCAG 2's contrast ratio of two colours, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// Whether the ring, as drawn in the frame, stands out at 3:1 from what is
// around it (the background outside, the control's own fill inside) and its
// two lines from each other. Read down through the middle of its top edge.
QString ringContrastFault(const QImage& frame, QQuickItem* ring)
{
    const QRect box = ring->mapRectToScene(ring->boundingRect()).toAlignedRect();
    const int lineWidth = ring->property("lineWidth").toInt();
    const int x = box.center().x();
    const QColor outside = frame.pixelColor(x, box.top() - 1);
    const QColor outer = frame.pixelColor(x, box.top() + lineWidth / 2);
    const QColor inner = frame.pixelColor(x, box.top() + lineWidth + lineWidth / 2);
    const QColor inside = frame.pixelColor(x, box.top() + 2 * lineWidth);
    const auto standsOut = [&](const QColor& around) {
        return std::max(contrastRatio(outer, around), contrastRatio(inner, around)) >= 3.0;
    };
    if (contrastRatio(outer, inner) < 3.0 || !standsOut(outside) || !standsOut(inside))
        return QString("ring %1/%2 between %3 and %4").arg(outer.name(), inner.name(), outside.name(), inside.name());
    return {};
}

QString iconOf(QQuickItem* control)
{
    // AppIcon is the first Text child that uses the icon font.
    for (QQuickItem* item : itemsBelow(control)) {
        if (item->property("name").isValid() && item->property("size").isValid())
            return item->property("name").toString();
    }
    return {};
}

} // namespace

class HomeScreenViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FixtureServer> server_;
    std::unique_ptr<QQuickView> view_;
    QTemporaryDir config_;

    QQuickItem* root() const { return view_->rootObject(); }

    // The window with its content, not shown yet.
    void load()
    {
        view_ = test::loadMainWindow({1280, 720});
        QCOMPARE(view_->status(), QQuickView::Ready);
    }

    void open()
    {
        load();
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        // Keys and shortcuts go to the window that has the focus.
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    }

    void screenshot(const QString& name) { test::saveScreenshot(*view_, name); }

    // The state object of the item with that object name.
    QObject* stateOf(const char* objectName) const
    {
        return findItem(root(), objectName)->property("state").value<QObject*>();
    }

    QVariant evaluate(const QString& expression)
    {
        QQmlExpression qml(view_->engine()->contextForObject(root()), root(), expression);
        return qml.evaluate();
    }

private slots:
    void initTestCase()
    {
        QQuickStyle::setStyle("Material");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); // where settings go, read once per process
    }

    void init()
    {
        server_ = std::make_unique<test::FixtureServer>();
        overrideSiteBaseUrl(server_->origin());
    }

    void cleanup()
    {
        view_.reset();
        server_.reset();
    }

    // With no address chosen, the program serves its own catalogue, from the
    // screens' first request on as the app does, and shows it, pictures and
    // all, whatever listens on the sample site's usual port.
    void builtInCatalogueIsShownWhenNoneIsChosen()
    {
        overrideSiteBaseUrl(QString());
        stopBuiltInCatalogue();
        serveBuiltInCatalogueOnFirstUse();
        QVERIFY(builtInCatalogueInForce());
        open();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(root(), "categoryList")->property("count").toInt() > 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::ranges::any_of(itemsBelow(root()),
                                [](QQuickItem* item) {
                                    return QString(item->metaObject()->className()).startsWith("Preview_QMLTYPE") &&
                                           item->property("shown").toBool();
                                }),
            30000);
        QVERIFY(siteBaseUrl().startsWith("http://127.0.0.1:"));
        screenshot("built-in-catalogue");
    }

    void categoriesWaitThenListSortedByName()
    {
        test::CannedResponse slow;
        slow.body = homePage;
        slow.delayMs = 1500;
        server_->serve("/", slow);
        open();
        QQuickItem* list = findItem(root(), "categoryList");
        QVERIFY(!list->isVisible());
        // A wait that lasts gets its spinner, which goes with the answer.
        QQuickItem* spinner = findItem(root(), "categoriesSpinner");
        QTRY_VERIFY(spinner->property("item").value<QObject*>() != nullptr);
        screenshot("home-waiting");
        QTRY_VERIFY(list->isVisible());
        QVERIFY(!spinner->property("active").toBool());
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QVERIFY(rowWithText(list, "aurora"));
        QVERIFY(rowWithText(list, "aurora")->y() < rowWithText(list, "City")->y());
        QVERIFY(rowWithText(list, "City")->y() < rowWithText(list, "Sea")->y());
        screenshot("home-categories");
    }

    // The window's first frame comes before the fetches: a window that is not
    // shown yet asks the site for nothing.
    void fetchesStartOnceTheWindowIsOnTheScreen()
    {
        server_->serveHtml("/", homePage);
        load();
        auto* home = qobject_cast<ui::HomeScreenState*>(stateOf("homeScreen"));
        auto* wallpapers = qobject_cast<ui::WallpapersPaneState*>(stateOf("wallpapersPane"));
        QVERIFY(home && wallpapers);
        // Every fetch starts as a pending result of a state: with the events
        // that loading queued handled, there is none.
        QCoreApplication::processEvents();
        QVERIFY(!home->categories());
        QVERIFY(!wallpapers->wallpapers());
        QCOMPARE(server_->requestCount(), 0);

        view_->show();
        QTRY_COMPARE(findItem(root(), "categoryList")->property("count").toInt(), 3);
        // A second fetch of either would have replaced its result, which
        // settles only after the server has had the request.
        QTRY_VERIFY(wallpapers->wallpapers() && wallpapers->wallpapers()->status() != ui::PendingResult::Waiting);
        std::vector<std::string> targets = server_->targets();
        std::sort(targets.begin(), targets.end());
        QCOMPARE(targets, (std::vector<std::string>{"/", "/1/"})); // the categories and the listing, once each
    }

    void failedCategoriesShowTheFailure()
    {
        server_->serveHtml("/", "busy", 500);
        open();
        QQuickItem* failure = findItem(root(), "categoriesFailure");
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->property("text").toString(),
                 QString("Failed to load categories.\nException: Failed to load categories"));
        QCOMPARE(failure->property("color").value<QColor>(), QColor("#ff5252"));
        screenshot("home-failed");
    }

    // "Try again" under the failure asks for the categories once more.
    void failedCategoriesCanBeAskedAgain()
    {
        server_->serveHtml("/", "busy", 500);
        open();
        QQuickItem* failure = findItem(root(), "categoriesFailure");
        QTRY_VERIFY(failure->isVisible());
        screenshot("home-categories-try-again");
        server_->serveHtml("/", homePage);
        click(view_.get(), findItem(failure, "tryAgainButton"));
        QTRY_COMPARE(findItem(root(), "categoryList")->property("count").toInt(), 3);
        QVERIFY(!failure->isVisible());
    }

    // Escape, Alt+Left and the mouse's back button each close the page.
    void backClosesThePage_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Escape") << 0;
        QTest::newRow("Alt+Left") << 1;
        QTest::newRow("mouse back button") << 2;
    }

    void backClosesThePage()
    {
        QFETCH(int, way);
        server_->serveHtml("/", homePage);
        open();
        click(view_.get(), findItem(root(), "aboutButton"));
        QTRY_VERIFY(findItem(root(), "aboutScreen"));
        if (way == 0)
            QTest::keyClick(view_.get(), Qt::Key_Escape);
        else if (way == 1)
            QTest::keyClick(view_.get(), Qt::Key_Left, Qt::AltModifier);
        else
            QTest::mouseClick(view_.get(), Qt::BackButton, {}, QPoint(600, 300));
        QTRY_VERIFY(!findItem(root(), "aboutScreen"));
        QVERIFY(findItem(root(), "homeScreen")->isVisible());
        // On the home screen itself back does nothing.
        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QVERIFY(findItem(root(), "homeScreen")->isVisible());
    }

    // Tab goes through the controls in reading order, each with its focus
    // mark, which stands out from whatever is around it; Enter and Space press
    // the focused control.
    void keyboardReachesEveryControl()
    {
        server_->serveHtml("/", homePage);
        server_->serveHtml("/1/", "<a href='/w/'><img src='/p.jpg'>Night City<span>city</span></a>");
        open();
        QTRY_COMPARE(findItem(root(), "categoryList")->property("count").toInt(), 3);
        QTRY_VERIFY(findItem(root(), "downloadHd", true));

        QStringList order;
        for (int i = 0; i < 20 && !order.contains("downloadHd"); ++i) {
            QTest::keyClick(view_.get(), Qt::Key_Tab);
            QQuickItem* control = focusedControl(view_.get());
            QVERIFY(control);
            if (QQuickItem* ring = focusRingOf(control)) {
                QVERIFY2(ring->isVisible(), qPrintable(control->objectName()));
                const QString fault = ringContrastFault(view_->grabWindow(), ring);
                QVERIFY2(fault.isEmpty(), qPrintable(control->objectName() + ": " + fault));
            }
            const QVariant category = control->property("modelData");
            order << (category.canConvert<Category>() && !category.isNull() ? category.value<Category>().name()
                      : control->objectName().isEmpty() ? QString(control->metaObject()->className()).section('_', 0, 0)
                                                        : control->objectName());
            if (order.last() == "downloadedButton" || order.last() == "wallpaperCard")
                screenshot("home-keyboard-focus-" + order.last());
        }
        QCOMPARE(order, (QStringList{"downloadsButton", "settingsButton", "aboutButton", "downloadedButton",
                                     "allWallpapersButton", "aurora", "City", "Sea", "searchField", "wallpaperCard",
                                     "downloadHd"}));

        // Space on a category row selects it; Enter on "Downloaded" shows the files.
        while (focusedControl(view_.get())->property("modelData").value<Category>().name() != "City")
            QTest::keyClick(view_.get(), Qt::Key_Backtab);
        QTest::keyClick(view_.get(), Qt::Key_Space);
        QTRY_COMPARE(
            findItem(root(), "homeScreen")->property("state").value<QObject*>()->property("markedSlug").toString(),
            QString("city"));
        while (focusedControl(view_.get())->objectName() != "downloadedButton")
            QTest::keyClick(view_.get(), Qt::Key_Backtab);
        QTest::keyClick(view_.get(), Qt::Key_Return);
        QTRY_VERIFY(findItem(root(), "downloadedPane"));
    }

    // Screen readers name every button: an icon-only one by its tooltip.
    void buttonsHaveAccessibleNames()
    {
        server_->serveHtml("/", homePage);
        server_->serveHtml("/1/", "<a href='/w/'><img src='/p.jpg'>Night City<span>city</span></a>");
        open();
        QTRY_VERIFY(findItem(root(), "downloadHd", true));
        // As when a screen reader starts: the controls take their roles and names.
        QAccessible::setActive(true);
        const auto checkButtons = [this](QQuickItem* page) {
            int checked = 0;
            for (QQuickItem* item : itemsBelow(page)) {
                if (!item->isVisible() || !item->inherits("QQuickAbstractButton"))
                    continue;
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
                QVERIFY2(accessible, qPrintable(QString("%1 %2 active=%3")
                                                    .arg(item->metaObject()->className(), item->objectName())
                                                    .arg(QAccessible::isActive())));
                const QString name = accessible->text(QAccessible::Name);
                const QString toolTip = item->property("toolTipText").toString();
                QVERIFY2(!name.isEmpty(),
                         qPrintable(item->property("text").toString() + " " + item->metaObject()->className()));
                if (!toolTip.isEmpty())
                    QCOMPARE(name, toolTip);
                ++checked;
            }
            QVERIFY(checked > 0);
        };
        checkButtons(findItem(root(), "homeScreen"));
        if (QTest::currentTestFailed())
            return;
        QQuickItem* hd = findItem(root(), "downloadHd", true);
        QCOMPARE(QAccessible::queryAccessibleInterface(hd)->text(QAccessible::Name), QString("Download HD"));

        click(view_.get(), findItem(root(), "aboutButton"));
        QTRY_VERIFY(findItem(root(), "aboutScreen", true));
        checkButtons(findItem(root(), "aboutScreen", true));
        QQuickItem* back = findItem(findItem(root(), "aboutScreen", true), "backButton", true);
        QCOMPARE(QAccessible::queryAccessibleInterface(back)->text(QAccessible::Name), QString("Back"));
    }

    void emptyHomePageSaysSo()
    {
        server_->serveHtml("/", "<p>no tags today</p>");
        open();
        QQuickItem* empty = findItem(root(), "categoriesEmpty");
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->property("text").toString(), QString("No categories found"));
        screenshot("home-empty");
    }

    void marksFollowTheSelection()
    {
        server_->serveHtml("/", homePage);
        open();
        QQuickItem* list = findItem(root(), "categoryList");
        QTRY_COMPARE(list->property("count").toInt(), 3);
        QQuickItem* all = findItem(root(), "allWallpapersButton");
        QCOMPARE(iconOf(all), QString("check_circle"));

        click(view_.get(), rowWithText(list, "City"));
        QTRY_COMPARE(iconOf(rowWithText(list, "City")), QString("check_circle"));
        QCOMPARE(iconOf(rowWithText(list, "Sea")), QString("radio_button_unchecked"));
        QCOMPARE(iconOf(all), QString("radio_button_unchecked"));
        QVERIFY(findItem(root(), "wallpapersPane"));

        click(view_.get(), findItem(root(), "downloadedButton"));
        QTRY_VERIFY(findItem(root(), "downloadedPane"));
        QCOMPARE(iconOf(rowWithText(list, "City")), QString("radio_button_unchecked"));
        QCOMPARE(iconOf(all), QString("radio_button_unchecked"));

        const int requestsBefore = server_->requestCount();
        click(view_.get(), all);
        QTRY_VERIFY(findItem(root(), "wallpapersPane"));
        QCOMPARE(iconOf(all), QString("check_circle"));
        QTRY_COMPARE(server_->requestCount(), requestsBefore + 1); // the new pane's listing
        screenshot("home-marks");
    }

    void windowUsesTheGeneratedRoles()
    {
        server_->serveHtml("/", homePage);
        open();
        QQuickItem* list = findItem(root(), "categoryList");
        QTRY_COMPARE(list->property("count").toInt(), 3);
        click(view_.get(), rowWithText(list, "Sea"));
        QQuickItem* mark = nullptr;
        for (QQuickItem* item : itemsBelow(rowWithText(list, "Sea")))
            if (item->property("name").toString() == "check_circle")
                mark = item;
        QVERIFY(mark);
        QTRY_COMPARE(mark->property("color").value<QColor>(), evaluate("ColorScheme.primary").value<QColor>());
        const QImage frame = view_->grabWindow();
        QCOMPARE(frame.pixelColor(900, 500), QColor("#050816")); // the page background
    }

    // An address that is no origin is refused and kept nowhere; a saved one
    // is in force at once, the home screen reading the new catalogue, and
    // About names its host; the built-in one comes back with one press.
    void settingsChooseTheCatalogue()
    {
        server_->serveHtml("/", homePage);
        server_->serveHtml("/1/", "<a href='/w/'><img src='/p.jpg'>Night City<span>city</span></a>");
        test::FixtureServer other;
        other.serveHtml("/", "<a href='/tag:forest/'>Forest</a>");
        other.serveHtml("/1/", "<a href='/f/'><img src='/p.jpg'>Deep Forest<span>forest</span></a>");
        open();
        QTRY_COMPARE(findItem(root(), "categoryList")->property("count").toInt(), 3);

        click(view_.get(), findItem(root(), "settingsButton"));
        QQuickItem* settings = nullptr;
        QTRY_VERIFY((settings = findItem(root(), "settingsScreen", true)) != nullptr);
        QQuickItem* field = findItem(settings, "catalogueAddressField", true);
        QQuickItem* error = findItem(settings, "catalogueAddressError");
        QVERIFY(field && error);
        QCOMPARE(field->property("text").toString(), server_->origin());

        field->setProperty("text", "ftp://<b>walls</b>.example");
        QTRY_VERIFY(findItem(settings, "saveAddressButton", true));
        click(view_.get(), findItem(settings, "saveAddressButton", true));
        QTRY_VERIFY(error->isVisible());
        QVERIFY(error->property("text").toString().startsWith("Enter an http or https address"));
        QCOMPARE(error->property("textFormat").toInt(), int(Qt::PlainText));
        QCOMPARE(storedCatalogueAddress(), std::nullopt);
        QCOMPARE(siteBaseUrl(), server_->origin());
        screenshot("settings-refused");

        field->setProperty("text", other.origin() + "/");
        click(view_.get(), findItem(settings, "saveAddressButton", true));
        QTRY_VERIFY(!error->isVisible());
        QCOMPARE(storedCatalogueAddress(), std::optional<QString>(other.origin()));
        QCOMPARE(siteBaseUrl(), other.origin());

        click(view_.get(), findItem(settings, "backButton", true));
        QTRY_VERIFY(!findItem(root(), "settingsScreen", true));
        QTRY_COMPARE(findItem(root(), "categoryList")->property("count").toInt(), 1);
        QTRY_VERIFY(findItem(root(), "cardTitle", true));
        QVERIFY(findItem(root(), "cardTitle", true)->property("text").toString().startsWith("Deep Forest"));

        click(view_.get(), findItem(root(), "aboutButton"));
        QQuickItem* about = nullptr;
        QTRY_VERIFY((about = findItem(root(), "aboutScreen", true)) != nullptr);
        QStringList facts;
        for (QQuickItem* item : itemsBelow(about))
            facts << item->property("text").toString();
        QVERIFY2(facts.contains("127.0.0.1"), qPrintable(facts.join('|')));
        click(view_.get(), findItem(about, "backButton", true));
        QTRY_VERIFY(!findItem(root(), "aboutScreen", true));

        click(view_.get(), findItem(root(), "settingsButton"));
        QTRY_VERIFY((settings = findItem(root(), "settingsScreen", true)) != nullptr);
        QTRY_VERIFY(findItem(settings, "builtInCatalogueButton", true));
        click(view_.get(), findItem(settings, "builtInCatalogueButton", true));
        QTRY_VERIFY(builtInCatalogueInForce());
        QCOMPARE(storedCatalogueAddress(), std::nullopt);
        QCOMPARE(findItem(settings, "catalogueAddressField", true)->property("text").toString(), QString());
        // The built-in catalogue is served from inside the program and has more than the one category.
        QVERIFY(siteBaseUrl().startsWith("http://127.0.0.1:"));
        click(view_.get(), findItem(settings, "backButton", true));
        QTRY_VERIFY(findItem(root(), "categoryList")->property("count").toInt() > 1);
    }

    void aboutCopiesEachFact()
    {
        server_->serveHtml("/", homePage);
        open();
        click(view_.get(), findItem(root(), "aboutButton"));
        QQuickItem* about = nullptr;
        QTRY_VERIFY((about = findItem(root(), "aboutScreen")) != nullptr);
        QTRY_VERIFY(about->isVisible());
        screenshot("about");
        QQuickItem* copyWebsite = nullptr;
        for (QQuickItem* item : itemsBelow(about))
            if (item->property("toolTipText").toString() == "Copy website")
                copyWebsite = item;
        click(view_.get(), copyWebsite);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString(TIDEGLASS_DEVELOPER_WEBSITE));
        const QPointer<ui::MessageHost> messages = ui::MessageHost::of(root());
        QCOMPARE(messages->text(), QString("Copied."));
        QVERIFY(!messages->failure());
    }
};

QTEST_MAIN(HomeScreenViewTest)
#include "tst_home_screen_view.moc"
