// Automation layer: a variant, dispatch error codes as ints, a thread-local error text and a table of
// named operations called by name through GetIDsOfNames/Invoke (XSLT extension objects, Java bridge).
#pragma once

#include <libxml/tree.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace disp
{

constexpr int kOk = 0;
constexpr int kFalse = 1;
constexpr int kNotImplemented = static_cast<int>(0x80004001u);
constexpr int kFail = static_cast<int>(0x80004005u);
constexpr int kOutOfMemory = static_cast<int>(0x8007000Eu);
constexpr int DISP_E_MEMBERNOTFOUND = static_cast<int>(0x80020003u);
constexpr int DISP_E_TYPEMISMATCH = static_cast<int>(0x80020005u);
constexpr int DISP_E_UNKNOWNNAME = static_cast<int>(0x80020006u);
constexpr int DISP_E_NONAMEDARGS = static_cast<int>(0x80020007u);
constexpr int DISP_E_BADVARTYPE = static_cast<int>(0x80020008u);
constexpr int DISP_E_OVERFLOW = static_cast<int>(0x8002000Au);
constexpr int DISP_E_BADINDEX = static_cast<int>(0x8002000Bu);
constexpr int DISP_E_BADPARAMCOUNT = static_cast<int>(0x8002000Eu);
constexpr int DISPID_PROPERTYPUT = -3;
constexpr int kMaxArguments = 20;

// The symbolic name of a code ("DISP_E_TYPEMISMATCH", "E_NOTIMPL", ...) or its hex form.
std::string CodeName(int code);

enum class VarType
{
    Empty,
    Text, // UTF-8
    Double,
    Int32,
    Int16,
    NodeSet,  // nodes walked in place, or a held document
    Dispatch, // a counted automation object
};

class IDispatch;

// A node set: borrowed nodes (valid during the call that passed them) or a held document, which
// lives as long as any holder (a variable store, a transform's result list).
struct NodeSet
{
    std::vector<xmlNode*> Nodes;
    std::shared_ptr<xmlDoc> Document;
};

struct Variant
{
    VarType Type = VarType::Empty;
    std::string Text;
    double Double = 0;
    int32_t Int32 = 0;
    int16_t Int16 = 0;
    NodeSet Nodes;
    std::shared_ptr<IDispatch> Object; // Dispatch: one reference, released with the last holder

    static Variant FromText(std::string text);
    static Variant FromDouble(double value);
    static Variant FromInt32(int32_t value);
    static Variant FromInt16(int16_t value);
    static Variant FromDocument(std::shared_ptr<xmlDoc> document);
    static Variant FromNodes(std::vector<xmlNode*> nodes);
    // Holds a new reference to the object (null gives Empty).
    static Variant FromDispatch(IDispatch* object);
};

// Converts in place to the wanted type: numbers to text in their shortest form, text to numbers
// only when the whole text is one (else DISP_E_TYPEMISMATCH), a node set to text by the string
// value of its first node, integers rounded half to even (DISP_E_OVERFLOW out of range).
int ChangeType(Variant& value, VarType wanted);

// The thread's last error description (what GetErrorInfo answers).
void SetErrorInfo(const std::string& source, const std::string& description);
void ClearErrorInfo();
// False when the thread has none.
bool GetErrorInfo(std::string& source, std::string& description);

// Arguments in reverse: the caller's first argument is the last element.
struct DispParams
{
    std::vector<Variant> Arguments;
    std::vector<int> NamedArguments;
};

struct ExcepInfo
{
    std::string Source;
    std::string Description;
    int Code = 0;
};

class IDispatchObject
{
public:
    virtual ~IDispatchObject() = default;
    // Each name in order, without regard to case; the first unknown name ends the call
    // (DISP_E_UNKNOWNNAME) and the identifiers after it are not written.
    virtual int GetIDsOfNames(const std::vector<std::string>& names, std::vector<int>& ids) = 0;
    virtual int Invoke(int id, DispParams* params, Variant* result, ExcepInfo* exception,
                       unsigned* argumentError) = 0;
    // The name behind an identifier (empty when none).
    virtual std::string NameOf(int id) const = 0;
};

// The automation face that a component hands out for the id "IDispatch": counted like the
// component that owns it (AddRef/Release as in IMVDBUnknown).
class IDispatch : public IDispatchObject
{
public:
    static const char* GetIDI() { return "IDispatch"; }
    virtual int AddRef() = 0;
    virtual int Release() = 0;
};

// One operation: parameter kinds as letters (S text, D double, I int32, N node set; a lower-case
// letter passes the argument by reference: what the call leaves in it is written back into the
// caller's argument) and the result kind (S, D, I, H int16, N, '-' none). The call gets converted
// arguments in the caller's order and an out-value already of the result type.
struct DispatchMember
{
    std::string Name;
    std::string Parameters;
    char Result = '-';
    std::function<int(std::vector<Variant>& arguments, Variant& out)> Call;
};

class DispatchTable : public IDispatchObject
{
public:
    // Identifiers are positions from 1.
    int Add(DispatchMember member);
    DispatchMember* Find(const std::string& name);
    const std::vector<DispatchMember>& Members() const { return m_members; }

    int GetIDsOfNames(const std::vector<std::string>& names, std::vector<int>& ids) override;
    int Invoke(int id, DispParams* params, Variant* result, ExcepInfo* exception,
               unsigned* argumentError) override;
    std::string NameOf(int id) const override;

private:
    // The id of a name in any case, 0 when none.
    int IdOf(const std::string& name) const;

    std::vector<DispatchMember> m_members;
    std::unordered_map<std::string, int> m_index; // lower-cased name to id
};

} // namespace disp
