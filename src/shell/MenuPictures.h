#pragma once
#include "platform/UiLayer.h"

#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

// The pictures of the picture menu, drawn here with plain shapes: a coloured tile with a white
// figure for each action, and a few larger outline figures that only decorate the flow charts.
enum class TMenuPicture {
    // System maintenance.
    Settings,
    Operators,
    Numbering,
    // Master data and notes: a "+" marks opening a new record, a list mark a list window.
    NewPartner,
    NewProduct,
    NewEmployee,
    NewNote,
    PartnerList,
    ProductList,
    EmployeeList,
    NoteList,
    // Reconciliation.
    LineCheck,
    NoteCheck,
    // Statistics.
    ByDay,
    ByMonth,
    ByYear,
    ByCustomer,
    ByHandler,
    ByProduct,
    // Decorations (outline figures, no tile).
    DecoNotes,
    DecoCalendar,
    DecoPeople,
    DecoMasterData,
    // The program's mark in the header.
    Logo,
};

// Draws the picture into the rectangle (any size; the figures are laid out on a 64 x 64 grid).
void DrawMenuPicture(QPainter &p, const QRectF &rect, TMenuPicture kind);
// The picture as an icon of the given size (sharp on screens with more pixels per point).
QIcon MenuPictureIcon(TMenuPicture kind, int size);
QPixmap MenuPicturePixmap(TMenuPicture kind, int size, qreal devicePixelRatio = 2.0);
