#pragma once

#include "data/SchemaVersion.h"

#include <QSqlDatabase>
#include <QString>

// What lets the price history read only the lines it shows.
//
// Each note line carries copies of its note's date (note_date), customer (note_customer) and
// valid flag (note_valid), and its model with '' for none (model_key: a line without a model has
// xhgg null or ''). Triggers keep them: a line takes them from its note when it is written, and a
// note whose date, customer or valid flag changes passes them on to its lines. Two descending
// indices then hold a product's lines newest first, one for everybody and one per customer, so the
// newest N are an index walk that stops after N rows. SHD_CUSTOMER_PRODUCTS holds every customer,
// product and model a line ever had (rows are only added), so that the procedure
// SHD_CUSTOMER_LAST_LINES finds a customer's products without reading its lines and returns the
// newest valid line of each: the engine cannot skip from one product to the next in an index.

// The upgrade step in two parts: the columns and the table (may run again when found done), then,
// in a transaction of its own, filling them for the notes there are, month by month with
// progress, and the indices, triggers and procedure.
bool AddPriceHistoryColumns(QSqlDatabase db, const TStepProgress &progress, QString *reason);
bool FillPriceHistoryColumns(QSqlDatabase db, const TStepProgress &progress, QString *reason);
