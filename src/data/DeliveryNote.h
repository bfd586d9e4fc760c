#pragma once

#include "common/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

// A delivery note as a value: what travels from the editor to the database and to whatever else
// needs a note (totals, change log, printing). Grid cells stay in the editor.

// The save of a new note replaces these by the serial number and the document number it makes,
// in its statements and in the queries that refresh the lists afterwards.
inline const QString kLshPlaceholder = QStringLiteral("||L|S|H||");
inline const QString kDjbhPlaceholder = QStringLiteral("||D|J|B|H||");

// One line of a note (a row of shdcb). A null text is a column the line does not give (the
// editor does not show it): it is stored and read back as null.
struct NoteLine
{
    QString Product;  // spmc
    QString Model;    // xhgg
    QString Unit;     // dw
    Decimal Price;    // dj
    Decimal Quantity; // sl
    Decimal Amount;   // je
    QString Remark;   // bz

    bool operator==(const NoteLine &) const = default;
};

// The header (a row of shdzb) and the lines in their order.
struct DeliveryNote
{
    QString Lsh;              // serial number; empty until the note is saved
    QString Number;           // djbh
    QDate Date;               // ywrq, the business date
    QString OrderNumber;      // ddh
    QString Customer;         // khmc
    QString Consignee;        // shr
    QString ConsigneePhone;   // shdh
    QString ConsigneeAddress; // shdz
    QString Handler;          // jsr
    QString Carrier;          // cydw
    QString CarrierContact;   // cyr
    QString CarrierPhone;     // cydh
    QString WaybillNumber;    // ydhm
    Decimal Freight;          // ysfy
    Decimal Amount;           // djje, the sum of the line amounts
    Decimal Received;         // yisje
    Decimal Discount;         // yhje
    Decimal Receivable;       // yinsje
    QString InvoiceNumber;    // fphm
    QString Remark;           // bz
    QVector<NoteLine> Lines;

    // Kept by the database and its other operations: read, never written by a save.
    QDateTime Entered; // lrsj
    QString Operator;  // czy
    bool Valid = true; // yx
    bool Audited = false; // ysh
    QString Auditor;   // sh
    QDateTime AuditedAt; // shsj

    bool operator==(const DeliveryNote &) const = default;
};

// The tables a delivery note lives in.
inline const QString kNoteTable = QStringLiteral("shdzb");
inline const QString kNoteLineTable = QStringLiteral("shdcb");

// Reads one note with its lines on db (inside the caller's transaction, when it runs one).
// found is false when no note has that serial number. False with the database's reason when a
// query failed.
bool ReadNote(QSqlDatabase db, const QString &lsh, DeliveryNote &note, bool &found, QString &reason);

// The statements that save the note: for a note without a serial number the header insert with
// the placeholders, else the header update and the delete of its old lines; then one insert per
// line, numbered from 1. czy is the operator who saves it.
QStringList NoteSaveSql(const DeliveryNote &note, const QString &czy);
