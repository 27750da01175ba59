/*
 * Holds the message texts in one constant table and turns a text with directives into the finished
 * message. Text finds an entry by binary search and Numbers lists the same table in its order, so
 * both rely on the numbers ascending. Format doesn't look at the table: a caller fetches a text
 * first and then passes it in, with the arguments in the order in which the directives stand in
 * it. The number list is the only state made at run time, built once and then shared by later
 * calls.
 */
#include "ZipMsg.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace ZipMsg {

namespace {

// One row of the table. A new row has to go in at its place by number, because an entry out of
// order can be missed by the search in Text even though Numbers still lists it.
struct Entry {
    // Has to be unique: the search stops at the first row with a number, so a second row with the
    // same one would never be shown.
    int id;
    const char* text;
};

// Sorted by number; texts exactly as the program shows them.
constexpr Entry Table[] = {
    {10101, "Fatal Error in ZipDLL.DLL: abort exception"},
    {10102, "Error - no zip file specified!"},
    {10103, "Requested memory not available"},
    {10104, "Error - passwords do NOT match\nPassword ignored"},
    {10105, "Copying: "},
    {10140, "Error while copying the SFX header"},
    {10141, "Rename is not implemented for a spanned zip file"},
    {10142, "Processing: "},
    {10143, " renamed to: "},
    {10150, "Error - no add password given"},
    {10151, "Error - no extract password given"},
    {10152, "&Ok"},
    {10153, "&Cancel"},
    {10154, "Password"},
    {10155, "Enter Password "},
    {10156, "Confirm Password "},
    {10157, "Cancel all"},
    {10158, "Abort"},
    {10159, " for file: "},
    {10180, "Source archive is the same as the destination archive!"},
    {10181, "Overwrite file '%s' in '%s' ?"},
    {10182, "Copying a file from '%s' to '%s' failed"},
    {10183, "File '%s' is not present in '%s'!"},
    {10184, "Error while copying the SFX data"},
    {10185, "Destination zip archive could not be opened!"},
    {10201, "Seek error reading Zip archive!"},
    {10202, "Unknown error in List() function\n"},
    {10203, "Warning - Error in zip structure!"},
    {10204, "Warning - Garbage at the end of the zipfile!"},
    {10301, "Error - no files to zip!"},
    {10302, "Unattended action not possible without a password"},
    {10303, "AddFreshen or AddUpdate not possible on a spanned archive"},
    {10304, "Error %.1d occurred during Auto SFX creation."},
    {10305, "Error - your ZipDLL.dll can not use streams, please update to version >= 1.60"},
    {10306, "Input stream may not be set to the output stream"},
    {10307, "Wildcards are not allowed in Filename or file specification"},
    {10401, "Error - no files selected for deletion"},
    {10501, "Fatal Error in UnzDLL.DLL: abort exception"},
    {10502, "Warning - Unattended Extract: possible not all files extracted"},
    {10503, "Error - your UnzDLL.dll can not use streams, please update to version >= 1.60"},
    {10601, "ZIP DLL Loaded"},
    {10602, "ZipDllExec function not found in ZIPDLL.DLL!"},
    {10603, "GetZipDllVersion function not found in ZIPDLL.DLL!"},
    {10604, "ZIPDLL.DLL not found!"},
    {10701, "UNZDLL Loaded!"},
    {10702, "UnzDllExec function not found in UNZDLL.DLL!"},
    {10703, "GetUnzDllVersion function not found in UNZDLL.DLL!"},
    {10704, "UNZDLL.DLL not found!"},
    {10801, "Error - On or more of the 4 property strings mentioned below exceeds 255 characters!"},
    {10802, "Error - ZIPSFX.BIN not found!"},
    {10803, "Error: input file is not a zip file"},
    {10901, "Error - no .EXE file specified"},
    {10902, "Error: input file is not an .EXE file"},
    {10903, "Error determining the type of SFX archive"},
    {11001, "Input file does not exist"},
    {11002, "Zip file could not be opened"},
    {11003, "Not a valid drive: %s"},
    {11004, "Drive %s is NOT defined"},
    {11005, "Volume label could not be set"},
    {11006, "Not enough memory to display MsgBox"},
    {11007, "User canceled operation"},
    {11008, "Seek error in input file"},
    {11009, "Creation of output file failed"},
    {11010, "Write error in output file"},
    {11011, "Error while reading the End Of Central Directory"},
    {11012, "Error while reading a local header"},
    {11013, "Error while reading a central header"},
    {11014, "A local header signature is wrong"},
    {11015, "A central header signature is wrong"},
    {11016, "Error while reading a local file name"},
    {11017, "Error while reading a central file name"},
    {11018, "Error while reading a local extra field"},
    {11019, "Error while reading a central extra field"},
    {11020, "Error while reading/writing a data descriptor area"},
    {11021, "Error while reading zipped data"},
    {11022, "Error while reading a file comment"},
    {11023, "Error while reading the archive comment"},
    {11024, "UnKnown error in function ReadSpan(), WriteSpan(), Rename() or CopyZippedFiles()\n"},
    {11025, "Unattended disk spanning not implemented"},
    {11026, "A local header not found in internal structure"},
    {11027, "Temporary file could not be created"},
    {11028, "Error while writing a local header"},
    {11029, "Error while writing a central header"},
    {11030, "Error while writing the End Of Central Directory"},
    {11031, "Error while reading a Extended Local signature"},
    {11032, "This disk has not enough free space available"},
    {11033, "Please insert last disk"},
    {11034, "Please insert disk volume %.1d of %.1d"},
    {11035, "\nin drive: %s"},
    {11036, "This archive is not a valid Zip archive"},
    {11037, "This is the first disk in a backup set,\nplease insert the last disk of this set"},
    {11038, "This is the %dth disk in a backup set,\nplease insert the last disk of this set"},
    {11039, "There is already a file %s\nDo you want to overwrite this file"},
    {11040, "ATTENTION: This is previous disk no %d!!!\nAre you sure you want to overwrite the contents"},
    {11041, "Error - Self extracting archives(.exe) can not be spanned"},
    {11042, "Error while copying a filename of a CEH structure"},
    {11043, "Seek error while skipping a EOC structure"},
    {11044, "Error while copying the zip archive comment"},
    {11045, "This is the first file in a backup set,\nplease choose the last file of this set"},
    {11046, "Please insert disk volume %.1d"},
    {11047, "Central directory"},
};

} // namespace

// The pointer is to a string literal, so it stays valid for the whole run and must not be freed.
// Check it for null before passing it on to Format, whose std::string parameter can't be built
// from a null pointer.
const char* Text(int id)
{
    // Finds the first row whose number is not below id. For 10106, which has no row, that is the
    // row of 10140, so a hit still has to be confirmed by comparing the numbers.
    const auto it = std::lower_bound(std::begin(Table), std::end(Table), id,
                                     [](const Entry& e, int wanted) { return e.id < wanted; });
    // The end test comes first because an id above the last number, such as 11048, leaves nothing
    // to dereference.
    return (it != std::end(Table) && it->id == id) ? it->text : nullptr;
}

// The array belongs to this function and is the same one on each call; callers read count numbers
// from it and don't free it.
const int* Numbers(int& count)
{
    // Initialised on the first call only, which the language makes safe with several threads. The
    // vector is never changed afterwards, so pointers handed out earlier stay good.
    static const auto numbers = [] {
        std::vector<int> out;
        for (const Entry& e : Table) out.push_back(e.id);
        return out;
    }();
    count = int(numbers.size());
    return numbers.data();
}

// Works in one pass over format. Argument texts go straight to the output and are not scanned
// again, so a percent sign in a file name is harmless. Arguments left over at the end are ignored.
std::string Format(const std::string& format, std::initializer_list<FormatArg> args)
{
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        size_t j = i + 1;
        if (j < format.size() && format[j] == '%') {
            out += '%';
            // Moves onto the second percent sign; the loop's own step then passes it, so it can't
            // start a directive.
            i = j;
            continue;
        }
        // Stays 0 without a precision, which means no padding.
        int minDigits = 0;
        if (j < format.size() && format[j] == '.') {
            ++j;
            // The limit is tested before each digit, so the value ends at 999 at most and can't
            // overflow. With "%.1000d" it goes 1, 10, 100 and stops; the next character is then a
            // 0 instead of a letter, and the whole directive is left as written.
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && minDigits < 100)
                minDigits = minDigits * 10 + (format[j++] - '0');
        }
        // The length test must precede the look at format[j], as a text may end in "%" or "%.2".
        // On this path neither i nor next has moved: the characters after the percent sign are
        // copied by the following rounds, and the argument is kept for the next valid directive.
        if (j >= format.size() || (format[j] != 'd' && format[j] != 's') || next == args.end()) {
            out += c; // not a directive we fill: keep it as written
            continue;
        }
        // The one place an argument is used up. With 2 and 3, "volume %.1d of %.1d" becomes
        // "volume 2 of 3".
        const FormatArg& arg = *next++;
        if (!arg.isNumber) {
            out += arg.text;
        } else {
            // The magnitude is taken as unsigned, and 1 is added before negating, because the
            // smallest long long has no positive counterpart and negating it directly would
            // overflow.
            std::string digits =
                std::to_string(arg.number < 0 ? -(arg.number + 1) + 1ULL : (unsigned long long)arg.number);
            // Pads the digits before the sign is put on, so the minimum counts digits only: -5
            // under "%.3d" gives "-005". A precision given with %s has no effect.
            if (format[j] == 'd' && int(digits.size()) < minDigits)
                digits.insert(0, size_t(minDigits) - digits.size(), '0');
            if (arg.number < 0) digits.insert(0, 1, '-');
            out += digits;
        }
        // Leaves i on the directive's letter, so the loop goes on with the character after it.
        i = j;
    }
    return out;
}

} // namespace ZipMsg
