// The start-up benchmark's reference: a minimal Qt Quick Controls window in
// the Material style (a page with a label, a button, a text field, an item
// delegate and a tool button) of 1280x720, drawn with OpenGL as the app's view
// is. It is shown at once; the app shows its window when its content is ready.

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickView>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQuickView view;
    view.setTitle(QStringLiteral("Bare window"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/BareWindow/BareWindow.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();
    return QGuiApplication::exec();
}
