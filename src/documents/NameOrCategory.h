#pragma once

#include <QString>

// The filter by a customer, handler or product: by its name, or by its category with or without
// the categories below. The note list filters its notes with it (names only equal there), the
// reconciliations and statistics their conditions. No widgets here.

// One name condition: whether it counts, its relation (包含, 不包含, 等于, 不等于) and text.
struct TNameFilter
{
    bool on = true;
    QString relation = QStringLiteral("等于");
    QString text;
};

struct TNameOrCategory
{
    bool visible = true;  // the statistic offers it at all
    bool checked = false; // the filter's own box
    bool byName = true;   // by name, else by category
    TNameFilter name;     // customer or handler name; the product name (品名)
    TNameFilter model{false, QStringLiteral("等于"), {}}; // products only: the model (型号)
    QString categoryId;   // the chosen category's number
    QString categoryPath; // its path from the root, for the user
    QString categoryIds;  // the category and everything below it, quoted, comma separated
    bool subCategories = false;

    bool NameInForce() const { return visible && checked && byName; }
    bool CategoryInForce() const { return visible && checked && !byName; }
};
