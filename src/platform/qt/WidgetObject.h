#pragma once

#include "platform/Widgets.h"

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace quarnix::platform::qt {

class ScreenModel;

// One widget of the current screen as QML sees it: its drawn state as properties with a change
// signal, and the person's input as calls that go straight to the controller's handler. The QML
// decides nothing; a widget that is hidden or not interactable ignores input here as well.
class WidgetObject final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    // What it is for ("title", "back", "boardTile", …): the look follows the role, never the name.
    Q_PROPERTY(QString role READ role CONSTANT)
    // For a list: the text drawn beside it as the end of its sentence, or null.
    Q_PROPERTY(quarnix::platform::qt::WidgetObject* suffix READ suffix CONSTANT)
    // For a language choice: that language's name in itself ("Deutsch"), else empty.
    Q_PROPERTY(QString languageName READ languageName CONSTANT)
    // For a board tile or shortcut: the board it picks (0…5), else −1.
    Q_PROPERTY(int boardNumber READ boardNumber CONSTANT)
    Q_PROPERTY(QString parentName READ parentName CONSTANT)
    Q_PROPERTY(QQmlListProperty<quarnix::platform::qt::WidgetObject> parts READ partList CONSTANT)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool interactable READ interactable NOTIFY changed)
    Q_PROPERTY(qreal scale READ scale NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString richText READ richText NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    // What a screen reader calls it: its caption, or the text that stands just before it.
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY captionChanged)
    Q_PROPERTY(QString picture READ picture NOTIFY changed)
    Q_PROPERTY(bool isOn READ isOn NOTIFY changed)
    Q_PROPERTY(QStringList options READ options NOTIFY changed)
    Q_PROPERTY(QStringList optionPictures READ optionPictures NOTIFY changed)
    Q_PROPERTY(int value READ value NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(int characterLimit READ characterLimit NOTIFY changed)
  public:
    WidgetObject(ScreenModel* model, Widget* widget);

    QString name() const { return name_; }
    QString kind() const;
    QString role() const;
    WidgetObject* suffix() const;
    int boardNumber() const;
    QString languageName() const;
    // The first part with that role, or null.
    Q_INVOKABLE quarnix::platform::qt::WidgetObject* partWithRole(const QString& role) const;
    QString parentName() const { return parent_; }
    QList<QObject*> parts() const { return parts_; }
    QQmlListProperty<WidgetObject> partList();
    bool active() const;
    bool shown() const { return shown_; }
    bool interactable() const;
    qreal scale() const;
    QString text() const;
    QString richText() const;
    QString caption() const;
    QString accessibleName() const;
    QString picture() const;
    bool isOn() const;
    QStringList options() const;
    QStringList optionPictures() const;
    int value() const;
    QString placeholder() const;
    int characterLimit() const;

    // A person's input. Each returns whether the controller was reached.
    Q_INVOKABLE bool click();
    Q_INVOKABLE bool setOn(bool on);
    Q_INVOKABLE bool select(int index);
    Q_INVOKABLE bool edit(const QString& text);
    Q_INVOKABLE bool endEdit(const QString& text);

    Widget* widget() const { return widget_; }
    void forget() { widget_ = nullptr; }
    void addChild(WidgetObject* child) {
        child->container_ = this;
        parts_.push_back(child);
    }
    void refresh() {
        emit changed();
        emit captionChanged();
    }
    void setShown(bool shown);
    // A caption may come from a part, a name from the part before: both follow their texts.
    void refreshCaption() {
        emit captionChanged();
        for (QObject* part : parts_) emit static_cast<WidgetObject*>(part)->captionChanged();
    }

  signals:
    void changed();
    void shownChanged();
    void captionChanged();

  private:
    bool accepting() const;
    void handle(const std::function<void()>& input) const;
    bool enter(const QString& text, std::function<void(const std::string&)> InputField::*handler);
    template <class T> T* as() const { return widget_ ? dynamic_cast<T*>(widget_) : nullptr; }

    ScreenModel* model_;
    Widget* widget_;
    QString name_;
    QString parent_;
    WidgetObject* container_ = nullptr;
    QList<QObject*> parts_;
    bool shown_ = false;
};

} // namespace quarnix::platform::qt
