/*
 * Builds the letter, numeric and symbolic character rows from space-separated strings, one key per
 * token.
 */
#include "platform/typing/InputSet.h"

#include <QStringList>

namespace lumetta {
namespace {

// Empty parts are skipped, so repeated spaces add no keys; a token of several characters stays one
// key.
std::vector<QString> characters(const QString& row)
{
    std::vector<QString> out;
    for (const QString& c : row.split(' ', Qt::SkipEmptyParts))
        out.push_back(c);
    return out;
}

InputSet fromRows(std::initializer_list<const char*> rows)
{
    InputSet set;
    // Decoding as UTF-8 keeps ü, ñ, ç, ’ and • intact.
    for (const char* row : rows)
        set.rows.push_back(characters(QString::fromUtf8(row)));
    return set;
}

} // namespace

InputSet InputSet::qwerty()
{
    return fromRows({ "q w e r t y u i o p", "a s d f g h j k l", "z x c v b n m" });
}

InputSet InputSet::qwertz()
{
    return fromRows({ "q w e r t z u i o p ü", "a s d f g h j k l ö ä", "y x c v b n m" });
}

InputSet InputSet::azerty()
{
    return fromRows({ "a z e r t y u i o p", "q s d f g h j k l m", "w x c v b n ’" });
}

InputSet InputSet::spanish()
{
    return fromRows({ "q w e r t y u i o p", "a s d f g h j k l ñ", "z x c v b n m" });
}

InputSet InputSet::portuguese()
{
    return fromRows({ "q w e r t y u i o p", "a s d f g h j k l ç", "z x c v b n m" });
}

InputSet InputSet::standardNumeric(const QString& currency)
{
    InputSet set = fromRows({ "1 2 3 4 5 6 7 8 9 0", "- / : ; ( )", ". , ? ! '" });
    // The second row becomes - / : ; ( ), the currency, then & @ ", ten keys in all.
    set.rows[1].push_back(currency);
    for (const char* c : { "&", "@", "\"" })
        set.rows[1].push_back(QString::fromUtf8(c));
    return set;
}

InputSet InputSet::standardSymbolic(const std::vector<QString>& currencies)
{
    InputSet set = fromRows({ "[ ] { } # % ^ * + =", "_ \\ | ~ < >", ". , ? ! '" });
    // Currencies go after the six fixed symbols and before the bullet; three currencies give a row
    // of ten.
    for (const QString& c : currencies)
        set.rows[1].push_back(c);
    set.rows[1].push_back(QString::fromUtf8("•"));
    return set;
}

} // namespace lumetta
