// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AccessibleNews.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QTimer>

namespace {

// Marks a combo box that comboFactory should serve; its value is the combo's label, read back as
// its accessible name.
const char* const kComboLabelProperty = "quorvinetComboLabel";

// A drop-down list as a reader sees it: named by its label, its current item as its text.
class LabelledCombo : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LabelledCombo(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    {
        // Registers the combo's activated(int) signal with QAccessibleWidget as a controlling
        // signal.
        addControllingSignal(QStringLiteral("activated(int)"));
    }

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QString current() const { return combo()->currentText(); }

    // Offering the text interface lets a reader fetch the current item as text; every other
    // interface comes from QAccessibleWidget.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // The label stored by nameComboByLabel, which also sets it as the accessible name.
            return combo()->property(kComboLabelProperty).toString();
        case QAccessible::Value:
            return current();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        // Expanded exactly while the drop-down's list is visible.
        s.expanded = combo()->view() && combo()->view()->isVisible();
        return s;
    }

    // The drop-down's lines, which readers look through for the chosen one.
    int childCount() const override { return combo()->view() ? 1 : 0; }
    // The list view is the only child, at index 0.
    QAccessibleInterface* child(int index) const override
    {
        if (index != 0 || !combo()->view())
            return nullptr;
        return QAccessible::queryAccessibleInterface(combo()->view());
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && combo()->view() && child->object() == combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            // Both actions toggle the drop-down: hide it when it is shown, otherwise show it.
            combo()->view()->isVisible() ? combo()->hidePopup() : combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // The text: the current item, read only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // QString::mid copes with a range past the end; for example "Daily" with start 3 and end 10
    // gives "ly".
    QString text(int start, int end) const override { return current().mid(start, end - start); }
    int characterCount() const override { return int(current().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run that carries no attributes.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// Returning null for any other object makes Qt fall back to its usual interface, so only combos
// that carry the label property get LabelledCombo.
QAccessibleInterface* comboFactory(const QString&, QObject* object)
{
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo || !combo->property(kComboLabelProperty).isValid())
        return nullptr;
    return new LabelledCombo(combo);
}

// The reader's index of a line of `view`, -1 when it has none.
int lineIndex(QAbstractItemView* view, const QModelIndex& index)
{
    // Goes through the list's table interface: the cell at the line's row and column, then that
    // cell's index among the list's children.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    if (!table || !index.isValid())
        return -1;
    QAccessibleInterface* cell = table->cellAt(index.row(), index.column());
    return cell ? list->indexOfChild(cell) : -1;
}

void tellFocus(QAbstractItemView* view)
{
    // Nothing is sent unless a reader is listening and the list holds the keyboard focus, so
    // moving the current line in a list without focus stays quiet.
    if (!QAccessible::isActive() || !view->hasFocus())
        return;
    const int child = lineIndex(view, view->currentIndex());
    if (child < 0)
        return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void tellState(QAbstractItemView* view, const QModelIndex& index, QAccessible::State changed)
{
    // Unlike tellFocus, this is sent whether or not the list has focus, naming the line whose
    // state flipped.
    if (!QAccessible::isActive())
        return;
    const int child = lineIndex(view, index);
    if (child < 0)
        return;
    QAccessibleStateChangeEvent event(view, changed);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

// Made a child of the view, so it is deleted together with it.
class FocusWatch : public QObject
{
public:
    explicit FocusWatch(QAbstractItemView* view)
        : QObject(view)
        , m_watched(view)
        , m_view(view)
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // After Qt's own news of the list, so that the line comes last and is what the reader says. The
        // list is compared as a plain object: while it is being destroyed it is no list any more, and
        // it still sends its focus-out through here.
        if (event->type() == QEvent::FocusIn && watched == m_watched)
            QTimer::singleShot(0, this, [this] {
                // The deferred call may run after the list is gone; the QPointer is then null and
                // nothing is sent.
                if (m_view)
                    tellFocus(m_view);
            });
        // Returning false lets the event go on to the list unchanged.
        return false;
    }

private:
    const QObject* const m_watched;
    QPointer<QAbstractItemView> m_view;
};

} // namespace

namespace AccessibleNews {

void nameComboByLabel(QComboBox* combo, const QString& label)
{
    // The factory is installed once per process, at the first labelled combo.
    static const bool installed = [] {
        QAccessible::installFactory(comboFactory);
        return true;
    }();
    Q_UNUSED(installed);
    combo->setProperty(kComboLabelProperty, label);
    combo->setAccessibleName(label);
    // Qt may already have made and cached a plain interface for this combo; deleting it makes the
    // next query go through comboFactory and yield a LabelledCombo.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(combo);
        made && !dynamic_cast<LabelledCombo*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    // Each change of the current item is announced twice, as a value change and as a text update
    // replacing the old text.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo] {
        if (!QAccessible::isActive())
            return;
        QAccessibleValueChangeEvent value(combo, combo->currentText());
        QAccessible::updateAccessibility(&value);
        // Readers take the value of a drop-down list from its text, and hear a change there.
        QAccessibleTextUpdateEvent text(combo, 0, QString(), combo->currentText());
        QAccessible::updateAccessibility(&text);
    });
}

void tellCurrentLine(QAbstractItemView* view)
{
    // Covers both ways a line becomes current to the reader: focus arriving in the list, and the
    // current line moving while the list has focus.
    view->installEventFilter(new FocusWatch(view));
    // A view without a selection model reports only the focus arriving, not later moves.
    if (QItemSelectionModel* selection = view->selectionModel())
        QObject::connect(selection, &QItemSelectionModel::currentChanged, view, [view] { tellFocus(view); });
}

void tellLineStates(QListWidget* list)
{
    // itemChanged fires on any change to an item, and each one is reported as a change of its
    // checked state.
    QObject::connect(list, &QListWidget::itemChanged, list, [list](QListWidgetItem* item) {
        QAccessible::State checked;
        checked.checked = true;
        tellState(list, list->indexFromItem(item), checked);
    });
    // Lines that became selected and lines that lost selection are both reported, one event per
    // index, as a change of their selected state.
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, list,
                     [list](const QItemSelection& selected, const QItemSelection& deselected) {
                         QAccessible::State change;
                         change.selected = true;
                         for (const QItemSelection& part : {selected, deselected}) {
                             for (const QModelIndex& index : part.indexes())
                                 tellState(list, index, change);
                         }
                     });
}

} // namespace AccessibleNews
