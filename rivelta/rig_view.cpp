// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_view.h"

#include "rig_document.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

namespace rivelta {
namespace {

// A lamp a few pixels wide is still caught this far off.
constexpr double kGrab = 6.0;
// A press that moves less than this is a click, not a drag.
constexpr double kDragStart = 3.0;

// The window's own keys for Redo, whatever the platform's standard one is.
bool isRedo(const QKeyEvent *key)
{
    // The combination is compared as a whole, modifiers included, so Ctrl+Y with Shift held as
    // well does not match the second test.
    const QKeyCombination pressed = key->keyCombination();
    return key->matches(QKeySequence::Redo) || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
        || pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

bool isUndoOrRedo(const QKeyEvent *key)
{
    return key->matches(QKeySequence::Undo) || isRedo(key);
}

bool isRemoveKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace;
}

} // namespace

// The closing direct call to onRigChanged() fills the renderer from the document as it stands,
// since the signal reports only later changes.
RigView::RigView(RigDocument &document, QWidget *parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("rigView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted
    // Without tracking, move events arrive only while a button is held, which is all a drag needs.
    setMouseTracking(false);
    connect(&m_document, &RigDocument::rigChanged, this, &RigView::onRigChanged);
    onRigChanged();
}

// Brings the view in line with the document. A running drag is dropped because its index and its
// copy of the lamp belong to the rig as it was before the change.
void RigView::onRigChanged()
{
    m_drag.reset();
    m_renderer.setRig(m_document.rig());
    // Equal cache keys mean the same image data, so an edit that only touches lamps does not hand
    // the picture over again.
    if (m_renderer.picture().cacheKey() != m_document.picture().cacheKey())
        m_renderer.setPicture(m_document.picture());
    // Only an index past the end is dropped: with three lamps left, a selection of 3 becomes -1
    // while 2 stays, even if another lamp now has that place.
    if (m_selected >= int(m_document.rig().lamps.size()))
        selectLamp(-1);
    update();
}

void RigView::showFrame(const OutputFrame &frame)
{
    // The region comes from comparing the frame on screen with the new one, so m_frame may only be
    // replaced after this call.
    const QRegion changed = m_renderer.changedRegion(QSizeF(size()), m_frame, frame);
    m_frame = frame;
    if (!changed.isEmpty())
        update(changed);
}

// An index outside the rig counts as none. The signal goes out only on a real change and after
// m_selected is set, so a slot that reads selectedLamp() gets the new index.
void RigView::selectLamp(int index)
{
    if (index < -1 || index >= int(m_document.rig().lamps.size()))
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    update();
    emit selectionChanged(index);
}

QPointF RigView::fractionAt(const QPointF &point) const
{
    return m_renderer.layout(QSizeF(size())).toFraction(point);
}

QPointF RigView::pointAt(double fx, double fy) const
{
    return m_renderer.layout(QSizeF(size())).toView(fx, fy);
}

// Searches the renderer's rig rather than the document's, so during a drag the lamp is found where
// it is drawn.
LampHit RigView::hitAt(const QPointF &point) const
{
    return lampAt(m_renderer.rig(), m_renderer.layout(QSizeF(size())), point, kGrab);
}

bool RigView::event(QEvent *event)
{
    // The window's own keys (Delete removes rows, Ctrl+Z undoes the pattern)
    // stay off while the preview has the focus: here they act on the rig.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key to keyPressEvent() instead of firing a
        // shortcut. Delete and Backspace are claimed only while a lamp is picked; otherwise the
        // window's shortcuts keep them.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isUndoOrRedo(key) || (isRemoveKey(key) && m_selected >= 0)) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showToolTip(help->pos(), help->globalPos());
        return true;
    }
    return QWidget::event(event);
}

void RigView::showToolTip(const QPoint &pos, const QPoint &globalPos)
{
    const LampHit hit = hitAt(QPointF(pos));
    if (hit.index < 0) {
        QToolTip::hideText();
        return;
    }
    // The index came from hitAt(), which searched this same rig, so it fits here. A lamp on
    // channel 5 named Left shows "5 Left", an unnamed one just "5".
    const RigLamp &lamp = m_renderer.rig().lamps[size_t(hit.index)];
    const QString text =
        lamp.name.isEmpty() ? QString::number(lamp.channel) : QStringLiteral("%1 %2").arg(lamp.channel).arg(lamp.name);
    QToolTip::showText(globalPos, text, this);
}

void RigView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_renderer.paint(painter, QSizeF(size()), m_frame, event->region());
    // Drawn after the rig so that the rings lie on top. Qt clips painting to the exposed region,
    // so a partial repaint leaves the rest of a ring untouched.
    paintSelection(painter);
}

void RigView::paintSelection(QPainter &painter) const
{
    if (m_selected < 0 || size_t(m_selected) >= m_renderer.rig().lamps.size())
        return;
    const RigLamp &lamp = m_renderer.rig().lamps[size_t(m_selected)];
    const RigLayout layout = m_renderer.layout(QSizeF(size()));
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 1.5, Qt::DashLine);
    painter.setBrush(Qt::NoBrush);
    // The ring stands 4 pixels outside the lamp, whose radius counts as at least 3: a lamp 20 wide
    // gets 10 + 4 = 14, one 2 wide gets 3 + 4 = 7.
    const double r = std::max(layout.lampWidth(lamp) / 2, 3.0) + 4;
    // The wide black circle under the dashed white one keeps the ring visible on both light and
    // dark pictures.
    const auto ring = [&](const QPointF &at, double radius) {
        painter.setPen(QPen(Qt::black, 3.0));
        painter.drawEllipse(at, radius, radius);
        painter.setPen(pen);
        painter.drawEllipse(at, radius, radius);
    };
    ring(layout.lampStart(lamp), r);
    if (lamp.shape != LampShape::Dot) {
        ring(layout.lampEnd(lamp), r);
        painter.setPen(pen);
        painter.drawLine(layout.lampStart(lamp), layout.lampEnd(lamp));
    }
}

// A press with any button picks the lamp under it, or clears the selection on an empty spot; only
// the left button also prepares a drag.
void RigView::mousePressEvent(QMouseEvent *event)
{
    const LampHit hit = hitAt(event->position());
    selectLamp(hit.index);
    if (event->button() == Qt::LeftButton && hit.index >= 0)
        m_drag = Drag{hit, fractionAt(event->position()), m_document.rig().lamps[size_t(hit.index)], false};
    QWidget::mousePressEvent(event);
}

void RigView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag)
        return;
    // The starting point is kept in fractions and turned back into pixels here, so the distance is
    // measured in the view's current size.
    const QPointF start = pointAt(m_drag->from.x(), m_drag->from.y());
    // Distance is |dx| + |dy|: 1 and 1 give 2 and still count as a click, 2 and 1 give 3 and start
    // the drag. Once moved is set, coming back near the start does not undo it.
    if (!m_drag->moved && (event->position() - start).manhattanLength() < kDragStart)
        return;
    m_drag->moved = true;
    // The moved lamp goes into a copy that only the renderer gets; the document stays unchanged
    // until the button is released. Each move applies the whole offset to the original lamp, so
    // rounding does not add up from event to event.
    Rig shown = m_document.rig();
    shown.lamps[size_t(m_drag->hit.index)] =
        movedLamp(m_drag->original, m_drag->hit.part, fractionAt(event->position()) - m_drag->from);
    m_renderer.setRig(shown);
    update();
}

void RigView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag || event->button() != Qt::LeftButton)
        return;
    // Copied and reset first, because a rigChanged signal during setLamp() would run
    // onRigChanged(), which clears m_drag.
    const Drag drag = *m_drag;
    m_drag.reset();
    if (!drag.moved)
        return;
    const RigLamp moved = movedLamp(drag.original, drag.hit.part, fractionAt(event->position()) - drag.from);
    m_document.setLamp(drag.hit.index, moved, tr("Move Lamp"));
    onRigChanged(); // also when the lamp came back to where it was
}

void RigView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release that follows a double click must find no drag, or it could move the lamp.
    m_drag.reset();
    // A lamp takes precedence over the spot beneath it. Off the lamps, only a point inside the
    // picture's rectangle is reported, so the margins around it do nothing.
    const LampHit hit = hitAt(event->position());
    if (hit.index >= 0)
        emit lampActivated(hit.index);
    else if (m_renderer.layout(QSizeF(size())).pictureRect().contains(event->position()))
        emit placeActivated(fractionAt(event->position()));
}

// Undo and redo act on the document's stack directly, while removal is only requested by signal
// and left to the receiver. Other keys go to QWidget, which passes them on to the parent.
void RigView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Undo))
        m_document.undoStack().undo();
    else if (isRedo(event))
        m_document.undoStack().redo();
    else if (isRemoveKey(event) && m_selected >= 0)
        emit removeRequested(m_selected);
    else
        QWidget::keyPressEvent(event);
}

} // namespace rivelta
