#pragma once
// The application's one repository, as the object the views hand from screen
// to screen.

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tideglass {
class ClipvaleRepository;
}

namespace tideglass::ui {

class RepositoryObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Repository)
    QML_UNCREATABLE("The home screen makes the one repository")

public:
    explicit RepositoryObject(QObject* parent = nullptr) : QObject(parent) {}

    // The repository holds no data, so every copy is the same repository.
    ClipvaleRepository repository() const;
};

} // namespace tideglass::ui
