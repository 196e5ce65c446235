// Variant conversions and the by-name dispatch table.
#include "MVDispatch.h"

#include <libxml/xpath.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace disp
{

namespace
{

// The last error of the current thread, kept until it is replaced or cleared. The flag stands
// apart from the two texts, so an error set with empty texts still counts as one.
thread_local bool t_hasError = false;
thread_local std::string t_errorSource;
thread_local std::string t_errorDescription;

// Whole-text decimal number: blanks around, sign, digits with an optional point, exponent.
bool ParseNumber(const std::string& text, double& value)
{
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    // A non-blank character was found above, so body is not empty and body[0] can be read.
    const std::string body = text.substr(begin, end - begin + 1);
    size_t i = 0;
    if (body[i] == '+' || body[i] == '-')
        ++i;
    size_t digits = 0;
    while (i < body.size() && isdigit(static_cast<unsigned char>(body[i])))
        ++i, ++digits;
    if (i < body.size() && body[i] == '.')
    {
        ++i;
        while (i < body.size() && isdigit(static_cast<unsigned char>(body[i])))
            ++i, ++digits;
    }
    // The count covers both sides of the point, so "5." and ".5" are numbers while "-" and "." are
    // not.
    if (digits == 0)
        return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E'))
    {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-'))
            ++i;
        size_t exponent = 0;
        while (i < body.size() && isdigit(static_cast<unsigned char>(body[i])))
            ++i, ++exponent;
        // strtod would read "1e" as 1 and leave the "e" behind; here the whole text is refused.
        if (exponent == 0)
            return false;
    }
    // The scan accepts a narrower form than strtod does, which keeps out "12abc", "0x10", "inf"
    // and "nan".
    if (i != body.size())
        return false;
    // strtod sets errno on a range error but does not reset it on success. A result too large,
    // such as "1e400", comes back huge and is refused; one too small, such as "1e-400", comes back
    // near zero and is accepted.
    errno = 0;
    value = strtod(body.c_str(), nullptr);
    return errno != ERANGE || std::fabs(value) < 1;
}

std::string DoubleText(double value)
{
    // Whole numbers below 1e15 are written in plain digits: 1200000 gives "1200000", where the
    // loop below would stop at "1.2e+06". An infinity fails the size test and NaN fails the
    // comparison, so both go on to the loop.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
    {
        char buffer[32];
        snprintf(buffer, sizeof buffer, "%.0f", value);
        // "%.0f" writes negative zero as "-0"; both zeros come out as "0".
        return value == 0 ? "0" : buffer;
    }
    char buffer[40];
    // Takes the shortest text that reads back as the same double: 0.1 stops at one digit, while
    // 0.1 + 0.2 needs all 17. NaN equals nothing, not even itself, so it runs to the end and keeps
    // the last text.
    for (int precision = 1; precision <= 17; ++precision)
    {
        snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
}

std::string NodeSetText(const NodeSet& nodes)
{
    // The text of a set is that of its first listed node. With no nodes listed the document itself
    // is used, and a set with neither gives an empty text.
    xmlNode* node = !nodes.Nodes.empty() ? nodes.Nodes.front()
                    : nodes.Document     ? reinterpret_cast<xmlNode*>(nodes.Document.get())
                                         : nullptr;
    if (node == nullptr)
        return std::string();
    xmlChar* text = xmlXPathCastNodeToString(node);
    std::string result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    // The caller owns the string that libxml2 returns, so it is copied into result before it is
    // freed.
    xmlFree(text);
    return result;
}

// Shared by the conversions to Double, Int32 and Int16. An Empty variant counts as 0, but an empty
// text or a node set without text fails, because ParseNumber needs at least one digit. Use number
// only after a true return.
bool AsDouble(const Variant& value, double& number)
{
    switch (value.Type)
    {
    case VarType::Empty:
        number = 0;
        return true;
    case VarType::Double:
        number = value.Double;
        return true;
    case VarType::Int32:
        number = value.Int32;
        return true;
    case VarType::Int16:
        number = value.Int16;
        return true;
    case VarType::Text:
        return ParseNumber(value.Text, number);
    case VarType::NodeSet:
        return ParseNumber(NodeSetText(value.Nodes), number);
    case VarType::Dispatch:
        return false;
    }
    return false;
}

} // namespace

std::string CodeName(int code)
{
    switch (code)
    {
    case kOk:
        return "S_OK";
    case kFalse:
        return "S_FALSE";
    case kNotImplemented:
        return "E_NOTIMPL";
    case kFail:
        return "E_FAIL";
    case kOutOfMemory:
        return "E_OUTOFMEMORY";
    case DISP_E_MEMBERNOTFOUND:
        return "DISP_E_MEMBERNOTFOUND";
    case DISP_E_TYPEMISMATCH:
        return "DISP_E_TYPEMISMATCH";
    case DISP_E_UNKNOWNNAME:
        return "DISP_E_UNKNOWNNAME";
    case DISP_E_NONAMEDARGS:
        return "DISP_E_NONAMEDARGS";
    case DISP_E_BADVARTYPE:
        return "DISP_E_BADVARTYPE";
    case DISP_E_OVERFLOW:
        return "DISP_E_OVERFLOW";
    case DISP_E_BADINDEX:
        return "DISP_E_BADINDEX";
    case DISP_E_BADPARAMCOUNT:
        return "DISP_E_BADPARAMCOUNT";
    default:
        break;
    }
    // The cast prints a negative code as its bit pattern, so -1 gives "0xFFFFFFFF". Ten characters
    // and the closing zero fit the buffer.
    char buffer[16];
    snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(code));
    return buffer;
}

Variant Variant::FromText(std::string text)
{
    Variant value;
    value.Type = VarType::Text;
    value.Text = std::move(text);
    return value;
}

Variant Variant::FromDouble(double number)
{
    Variant value;
    value.Type = VarType::Double;
    value.Double = number;
    return value;
}

Variant Variant::FromInt32(int32_t number)
{
    Variant value;
    value.Type = VarType::Int32;
    value.Int32 = number;
    return value;
}

Variant Variant::FromInt16(int16_t number)
{
    Variant value;
    value.Type = VarType::Int16;
    value.Int16 = number;
    return value;
}

// Shares ownership of the document and lists no nodes, which makes NodeSetText fall back to the
// document node.
Variant Variant::FromDocument(std::shared_ptr<xmlDoc> document)
{
    Variant value;
    value.Type = VarType::NodeSet;
    value.Nodes.Document = std::move(document);
    return value;
}

// Stores bare node pointers and sets no document, so the variant does not keep their tree alive;
// the caller has to.
Variant Variant::FromNodes(std::vector<xmlNode*> nodes)
{
    Variant value;
    value.Type = VarType::NodeSet;
    value.Nodes.Nodes = std::move(nodes);
    return value;
}

// A null object gives an Empty variant, not a Dispatch variant holding null.
Variant Variant::FromDispatch(IDispatch* object)
{
    Variant value;
    if (object == nullptr)
        return value;
    // Takes the reference that the deleter below gives back when the last shared_ptr to the object
    // goes away.
    object->AddRef();
    value.Type = VarType::Dispatch;
    value.Object = std::shared_ptr<IDispatch>(object, [](IDispatch* held) { held->Release(); });
    return value;
}

// Converts in place. The variant is assigned as the last step of a conversion, so after a failure
// code it still holds what it held before.
int ChangeType(Variant& value, VarType wanted)
{
    // This is also the one way a NodeSet or Dispatch target succeeds, since nothing converts into
    // those two types.
    if (value.Type == wanted)
        return kOk;
    switch (wanted)
    {
    case VarType::Empty:
        value = Variant();
        return kOk;
    case VarType::Text:
    {
        if (value.Type == VarType::Dispatch)
            return DISP_E_TYPEMISMATCH;
        std::string text;
        switch (value.Type)
        {
        case VarType::Double:
            text = DoubleText(value.Double);
            break;
        case VarType::Int32:
            text = std::to_string(value.Int32);
            break;
        case VarType::Int16:
            text = std::to_string(value.Int16);
            break;
        case VarType::NodeSet:
            text = NodeSetText(value.Nodes);
            break;
        // An Empty variant arrives here and becomes an empty text.
        default:
            break;
        }
        value = Variant::FromText(std::move(text));
        return kOk;
    }
    case VarType::Double:
    {
        double number = 0;
        if (!AsDouble(value, number))
            return DISP_E_TYPEMISMATCH;
        value = Variant::FromDouble(number);
        return kOk;
    }
    case VarType::Int32:
    case VarType::Int16:
    {
        double number = 0;
        if (!AsDouble(value, number))
            return DISP_E_TYPEMISMATCH;
        // Rounding comes before the range test: for Int16, 32767.4 becomes 32767 and fits, while
        // 32767.5 becomes 32768 and overflows. Of the halves, 2.5 becomes 2 and 3.5 becomes 4.
        const double rounded = std::nearbyint(number); // half to even in the default mode
        const double low = wanted == VarType::Int32 ? std::numeric_limits<int32_t>::min() : -32768.0;
        const double high = wanted == VarType::Int32 ? std::numeric_limits<int32_t>::max() : 32767.0;
        // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
        // refused too. The casts below are defined only for a value within range.
        if (!(rounded >= low && rounded <= high))
            return DISP_E_OVERFLOW;
        value = wanted == VarType::Int32 ? Variant::FromInt32(static_cast<int32_t>(rounded))
                                         : Variant::FromInt16(static_cast<int16_t>(rounded));
        return kOk;
    }
    case VarType::NodeSet:
    case VarType::Dispatch:
        return DISP_E_TYPEMISMATCH;
    }
    return DISP_E_TYPEMISMATCH;
}

void SetErrorInfo(const std::string& source, const std::string& description)
{
    t_hasError = true;
    t_errorSource = source;
    t_errorDescription = description;
}

void ClearErrorInfo()
{
    t_hasError = false;
    t_errorSource.clear();
    t_errorDescription.clear();
}

bool GetErrorInfo(std::string& source, std::string& description)
{
    // Without a stored error both output texts keep what the caller had in them.
    if (!t_hasError)
        return false;
    source = t_errorSource;
    description = t_errorDescription;
    return true;
}

namespace
{

// Folds A to Z alone and ignores the locale, so other bytes, such as those of UTF-8 letters, must
// match exactly.
std::string LowerName(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

// An id is the member's position plus one, which leaves 0 free to mean "no such name" in IdOf. A
// later member with a name already taken still gets its own id, but can be reached by that id
// only.
int DispatchTable::Add(DispatchMember member)
{
    const int id = static_cast<int>(m_members.size()) + 1;
    // The first member of a name keeps it.
    m_index.emplace(LowerName(member.Name), id);
    // The name has been read for the index by now; moving the member any earlier would leave that
    // name unspecified.
    m_members.push_back(std::move(member));
    return id;
}

int DispatchTable::IdOf(const std::string& name) const
{
    const auto found = m_index.find(LowerName(name));
    return found != m_index.end() ? found->second : 0;
}

// The pointer leads to the element inside m_members, not to a copy, so a change made through it
// changes the table.
DispatchMember* DispatchTable::Find(const std::string& name)
{
    const int id = IdOf(name);
    return id != 0 ? &m_members[static_cast<size_t>(id - 1)] : nullptr;
}

// Stops at the first unknown name. Starting with an empty ids, a known name followed by an unknown
// one leaves the known id and -1. A longer ids is not shortened, and entries past the failure keep
// their old values.
int DispatchTable::GetIDsOfNames(const std::vector<std::string>& names, std::vector<int>& ids)
{
    if (ids.size() < names.size())
        ids.resize(names.size(), -1);
    for (size_t n = 0; n < names.size(); ++n)
    {
        const int id = IdOf(names[n]);
        if (id == 0)
            return DISP_E_UNKNOWNNAME;
        ids[n] = id;
    }
    return kOk;
}

std::string DispatchTable::NameOf(int id) const
{
    return id >= 1 && id <= static_cast<int>(m_members.size()) ? m_members[id - 1].Name : std::string();
}

namespace
{

// Maps a kind letter, in either case, to a type. The case matters to Invoke alone, where a
// lowercase parameter letter marks an argument passed by reference. Any other character, including
// the '-' of a member without a result, gives Empty.
VarType KindType(char kind)
{
    switch (toupper(static_cast<unsigned char>(kind)))
    {
    case 'S':
        return VarType::Text;
    case 'D':
        return VarType::Double;
    case 'I':
        return VarType::Int32;
    case 'H':
        return VarType::Int16;
    case 'N':
        return VarType::NodeSet;
    default:
        return VarType::Empty;
    }
}

} // namespace

// Checks the call, converts copies of the arguments to the declared kinds, runs the member and
// hands back by-reference arguments, result and error details. The checks that return directly
// leave exception untouched; failures found after them pass through the block at the end that
// fills it.
int DispatchTable::Invoke(int id, DispParams* params, Variant* result, ExcepInfo* exception,
                          unsigned* argumentError)
{
    if (params == nullptr)
        return DISP_E_BADVARTYPE;
    if (params->Arguments.size() > static_cast<size_t>(kMaxArguments))
        return DISP_E_BADPARAMCOUNT;
    if (result != nullptr)
        *result = Variant();
    // The one named argument accepted is the marker of a property assignment, and it must stand
    // alone.
    if (!params->NamedArguments.empty() &&
        !(params->NamedArguments.size() == 1 && params->NamedArguments[0] == DISPID_PROPERTYPUT))
        return DISP_E_NONAMEDARGS;
    int code = kOk;
    DispatchMember* member =
        id >= 1 && id <= static_cast<int>(m_members.size()) ? &m_members[id - 1] : nullptr;
    if (member == nullptr)
        code = DISP_E_MEMBERNOTFOUND;
    else if (params->Arguments.size() != member->Parameters.size())
        code = DISP_E_BADPARAMCOUNT;
    else
    {
        const size_t count = params->Arguments.size();
        // Conversion works on copies, so a failed conversion leaves the caller's arguments as they
        // were.
        std::vector<Variant> arguments(count);
        for (size_t i = 0; i < count && code == kOk; ++i)
        {
            // With three arguments, parameter 0 reads element 2 and parameter 2 reads element 0.
            // argumentError reports this element index, not the parameter's number.
            const size_t position = count - 1 - i; // the caller's first argument is the last element
            arguments[i] = params->Arguments[position];
            const int changed = ChangeType(arguments[i], KindType(member->Parameters[i]));
            if (changed != kOk)
            {
                if (argumentError != nullptr)
                    *argumentError = static_cast<unsigned>(position);
                // An overflow from ChangeType is reported as a type mismatch as well.
                code = DISP_E_TYPEMISMATCH;
            }
        }
        if (code == kOk)
        {
            // Cleared just before the call, so a text found after the member fails comes from this
            // call and not from an earlier one.
            ClearErrorInfo();
            Variant out;
            out.Type = KindType(member->Result);
            try
            {
                // A member without a function counts as not implemented. The copy-back below needs
                // a code of zero or more, so a member that returns a failure leaves the caller's
                // arguments alone.
                code = member->Call ? member->Call(arguments, out) : kNotImplemented;
                // By-reference arguments go back to the caller, in the caller's order reversed.
                for (size_t i = 0; i < count && code >= 0; ++i)
                    if (islower(static_cast<unsigned char>(member->Parameters[i])))
                        params->Arguments[count - 1 - i] = arguments[i];
            }
            catch (const std::bad_alloc&)
            {
                code = kOutOfMemory;
            }
            catch (...)
            {
                // An exception other than bad_alloc turns into a failure code, with the member's
                // name as the error source.
                SetErrorInfo(member->Name, member->Name + " failed");
                code = kFail;
            }
            // A member declared with '-' has no result, so the caller keeps the empty variant
            // stored at the start.
            if (result != nullptr && member->Result != '-')
                *result = std::move(out);
        }
    }
    if (code < 0 && exception != nullptr)
    {
        std::string source;
        std::string description;
        if (GetErrorInfo(source, description))
        {
            exception->Source = source;
            exception->Description = description;
        }
        exception->Code = code;
    }
    return code;
}

} // namespace disp
