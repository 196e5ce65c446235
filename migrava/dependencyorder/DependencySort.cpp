// Dependency ordering of object lists, with cycle breaking and the dependency report.
#include "DependencySort.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "IMVDBObjectInfo.h"
#include "MVDBModule.h"
#include "MVDBOptionAccess.h"
#include "ObjectTexts.h"

namespace
{

// Progress of an object through a sort. The value lives on the object itself, in its "SortStatus"
// option, so it outlasts a walk, and each sort must put it back to kUnsorted for the next. kParsed
// marks an object whose dependencies are still being walked: meeting it again means a cycle.
// kWaiting is used by the table sort alone, for an object held back because of another table.
enum SortStatus
{
    kUnsorted = 0,
    kSorted = 1,
    kParsed = 2,
    kWaiting = 3,
};

// Answers -1 when the option can't be read, so WalkOrder puts such objects before those with ids
// from 0 up.
int32_t ObjectIdOf(IMVDBObjectInfo* object)
{
    int id = -1;
    if (!::GetOption<int>(object, "ObjectID", &id))
        return -1;
    return id;
}

// The objects of a sort's input list, looked up by identity.
class Members
{
public:
    // Keeps bare pointers and takes no reference: the list must outlive this object.
    explicit Members(const MVDBObjectInfoList& list)
    {
        for (const auto& entry : list)
            m_objects.insert(entry.Get());
    }
    bool Has(IMVDBObjectInfo* object) const { return m_objects.count(object) != 0; }

private:
    std::unordered_set<IMVDBObjectInfo*> m_objects;
};

// The object's "Parent" as an object info, or null.
IMVDBPtr<IMVDBObjectInfo> ParentOf(IMVDBObjectInfo* object)
{
    // Stays null when there is no "Parent" option, when its value is null or when the parent
    // doesn't offer the object info interface. Callers test the result for null.
    IMVDBPtr<IMVDBObjectInfo> info;
    IMVDBUnknown* parent = nullptr;
    if (object->HasOption("Parent") &&
        ::GetParam<IMVDBObjectInfo, IMVDBUnknown*>(object, "Parent", &parent) && parent != nullptr)
        parent->QueryInterface(IMVDBObjectInfo::GetIDI(), info.GetVoidAddressOf());
    return info;
}

// A copy of the set in ascending ObjectID order.
std::vector<IMVDBObjectInfo*> WalkOrder(const MVDBObjectInfoSet* set)
{
    std::vector<IMVDBObjectInfo*> objects;
    if (set == nullptr)
        return objects;
    objects.assign(set->begin(), set->end());
    // The id makes the order of a walk independent of how the set arranges its pointers. Objects
    // with equal ids keep the set's order.
    std::stable_sort(objects.begin(), objects.end(),
                     [](IMVDBObjectInfo* a, IMVDBObjectInfo* b) { return ObjectIdOf(a) < ObjectIdOf(b); });
    return objects;
}

// The object's "SortStatus"; with a caller, a failed read or a value above 1 is traced.
int ReadStatus(IMVDBObjectInfo* object, const char* caller)
{
    int status = 0;
    const bool read = ::GetOption<int>(object, "SortStatus", &status);
    if (caller != nullptr && (!read || status > kSorted))
        LogTraceF("\n%s GetParam(OPT_SortStatus) FAILED (status: %d)\n", caller, status);
    return status;
}

// SetOption answers 0 on success, the opposite sense to GetOption, which is tested as true on
// success. A null failure text keeps a failed write silent.
void WriteStatus(IMVDBObjectInfo* object, int status, const char* failure)
{
    if (::SetOption<int>(object, "SortStatus", &status) != 0 && failure != nullptr)
        LogTrace(failure);
}

void ResetStatus(const MVDBObjectInfoList& list, const char* failure)
{
    for (const auto& entry : list)
        WriteStatus(entry.Get(), kUnsorted, failure);
}

// Compares owners by identity. Two objects that both have no owner also count as having the same
// one.
bool SameOwner(IMVDBObjectInfo* a, IMVDBObjectInfo* b)
{
    return GetDependParent(a) == GetDependParent(b);
}

// One object of a walk and where it stands among its dependencies.
struct WalkFrame
{
    // The ties are fixed when the frame is made, as pairs of dependency and tie type in ObjectID
    // order; next is the index of the first one not yet walked.
    IMVDBObjectInfo* object;
    IMVDBObjectInfo* owner;
    std::vector<std::pair<IMVDBObjectInfo*, int32_t>> ties;
    size_t next = 0;
    std::vector<IMVDBObjectInfo*> deferred;
};

// One object on the path from the root to where the walk stands. The weight is the highest tie
// type met on that path so far, so it never falls from one entry to the next.
struct StackEntry
{
    IMVDBObjectInfo* object;
    int32_t weight;
};

// What entering an object led to: it is in the output, it closed a cycle and the walk must go back
// to m_break, or it has dependencies and a new frame for them lies on top.
enum class Step
{
    Placed,
    Unwind,
    Descend,
};

// Depth-first walk that places an object after its dependencies. It keeps its own frames instead
// of recursing, so a long dependency chain doesn't use up the call stack. One walk serves all
// roots of a sort; what earlier roots placed is known by the status on the objects.
class DependWalk
{
public:
    DependWalk(const MVDBObjectInfoList& input, MVDBObjectInfoList& output)
        : m_input(input), m_members(input), m_output(output)
    {
    }

    // Places root and everything it depends on; answers false while a cycle unwinds past root.
    bool Run(std::vector<StackEntry>& stack, IMVDBObjectInfo* root)
    {
        std::vector<WalkFrame> frames;
        Step step = Enter(stack, frames, root);
        if (step != Step::Descend)
            return step == Step::Placed;
        bool childResult = true;
        bool haveChild = false;
        IMVDBObjectInfo* child = nullptr;
        while (!frames.empty())
        {
            WalkFrame& frame = frames.back();
            // A child was just finished, here or in Enter. Its result is taken up at the top of
            // the loop, so that both cases share the same handling.
            if (haveChild)
            {
                haveChild = false;
                // Drops the entry pushed for the child, so that the top is this frame's object
                // again and the next tie takes its weight from the right place.
                stack.pop_back();
                if (!childResult)
                {
                    // The cycle is to be broken further up. This object isn't placed, so it goes
                    // back to kUnsorted and can be entered again by a later tie or root; left at
                    // kParsed, it would look like a cycle then. Dependencies of it that were
                    // already placed stay placed.
                    if (m_break != frame.object)
                    {
                        WriteStatus(
                            frame.object, kUnsorted,
                            "\nCheckDependencies SetParam(OPT_SortStatus=CHY_UNSORTED_ITEM) FAILED\n");
                        frames.pop_back();
                        childResult = false;
                        haveChild = !frames.empty();
                        if (frames.empty())
                            return false;
                        continue;
                    }
                    if (GetDependParent(child) == frame.owner &&
                        std::find(frame.deferred.begin(), frame.deferred.end(), child) ==
                            frame.deferred.end())
                        frame.deferred.push_back(child);
                }
            }
            if (frame.next < frame.ties.size())
            {
                // The tie is copied, and frame isn't used after Enter, because Enter may add a
                // frame and so move the whole vector.
                const auto tie = frame.ties[frame.next++];
                stack.push_back({tie.first, std::max(tie.second, stack.back().weight)});
                child = tie.first;
                const Step childStep = Enter(stack, frames, child);
                if (childStep == Step::Descend)
                    continue;
                childResult = childStep == Step::Placed;
                haveChild = true;
                continue;
            }
            // All ties are walked, so the object's turn has come: what it depends on was placed
            // before it, apart from ties passed over to break a cycle.
            Place(frame.object);
            for (IMVDBObjectInfo* other : frame.deferred)
                frame.object->RemoveDepend(other);
            IMVDBObjectInfo* done = frame.object;
            frames.pop_back();
            if (frames.empty())
                return true;
            child = done;
            childResult = true;
            haveChild = true;
        }
        return true;
    }

private:
    // The caller must have pushed the object's entry on the stack first, since the top weight is
    // read as that of the tie leading here.
    Step Enter(std::vector<StackEntry>& stack, std::vector<WalkFrame>& frames, IMVDBObjectInfo* object)
    {
        const int status = ReadStatus(object, "CheckDependencies");
        if (status == kSorted)
            return Step::Placed;
        if (status == kParsed)
        {
            // Looks down from the top for the nearest entry below the closing weight: the tie
            // leading on from that object is the one that first reached the weight. Say A depends
            // on B with type 0 and B on A with type 2. The stack is A -1, B 0, A 2, so closing is
            // 2 and the search stops at B. B goes on without A and is placed first, then A.
            const int32_t closing = stack.back().weight;
            IMVDBObjectInfo* found = nullptr;
            if (closing != 0)
                for (size_t i = stack.size(); i-- > 0;)
                    if (stack[i].weight < closing)
                    {
                        found = stack[i].object;
                        break;
                    }
            // A closing weight of 0 means that no tie on the path has a type above 0, and such a
            // cycle is not broken. The statuses are reset before the throw, as they would
            // otherwise stay on the objects and mislead the next sort.
            if (found == nullptr)
            {
                LogPrint("SortByDepend - error:\n<<<\n");
                LogPrint(DependencySort::ViewDepend(m_input).c_str());
                LogPrint(">>>\n");
                ResetStatus(m_input, nullptr);
                throw DependError();
            }
            m_break = found;
            return Step::Unwind;
        }
        const MVDBObjectInfoSet* depends = object->get_Depends();
        // Without dependencies there is nothing to walk, so the object is placed at once and needs
        // no frame.
        if (depends == nullptr || depends->empty())
        {
            Place(object);
            return Step::Placed;
        }
        // Must be set before any tie is walked, so that a tie leading back here is recognised as a
        // cycle.
        WriteStatus(object, kParsed, "\nCheckDependencies SetParam(OPT_SortStatus=CHY_PARSED_ITEM) FAILED\n");
        WalkFrame frame;
        frame.object = object;
        frame.owner = GetDependParent(object);
        for (IMVDBObjectInfo* other : WalkOrder(depends))
        {
            // Dependencies outside the input list are left out: they are neither placed nor able
            // to close a cycle. GetDepend answers 0 when it gives the type.
            int32_t type = 0;
            if (m_members.Has(other) && object->GetDepend(other, &type) == 0)
                frame.ties.emplace_back(other, type);
        }
        frames.push_back(std::move(frame));
        return Step::Descend;
    }

    void Place(IMVDBObjectInfo* object)
    {
        // The status goes with the append, so that a later tie or root finds the object done and
        // doesn't place it again.
        WriteStatus(object, kSorted, "\nCheckDependencies SetParam(OPT_SortStatus=CHY_SORTED_ITEM) FAILED\n");
        object->AddRef();
        IMVDBPtr<IMVDBObjectInfo> held;
        held.Attach(object);
        m_output.push_back(held);
    }

    // Kept for the report and the reset when a cycle can't be broken, so the input list must
    // outlive the walk.
    const MVDBObjectInfoList& m_input;
    const Members m_members;
    MVDBObjectInfoList& m_output;
    IMVDBObjectInfo* m_break = nullptr;
};

} // namespace

// Null and an object whose "XMLName" can't be read both count as not a table. The comparison is
// exact, upper and lower case included.
bool ObjectTableP(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("ObjectTableP");
    if (object == nullptr)
        return false;
    std::string xmlName;
    if (!::GetOption<std::string>(object, "XMLName", &xmlName))
    {
        LogTrace("\nObjectTableP GetParam(OPT_XMLName) FAILED\n");
        return false;
    }
    return xmlName == "Table";
}

// A table is its own owner, and any other object belongs to its direct parent, with no climb
// further up. That puts a table and the objects directly under it in one group. Null when there is
// no parent.
IMVDBObjectInfo* GetDependParent(IMVDBObjectInfo* object)
{
    if (object == nullptr)
        return nullptr;
    if (ObjectTableP(object))
        return object;
    // The parent outlives the call: the object holds it through its option.
    return ParentOf(object).Get();
}

namespace DependencySort
{

// Expects the statuses to be kUnsorted on entry: an object still marked kSorted from elsewhere
// would be taken as placed and be missing from the output. Throws DependError when a cycle can't
// be broken.
MVDBObjectInfoList SortByDepend(const MVDBObjectInfoList& list)
{
    MV_PROFILE_SCOPE("Migrava::SortByDepend");
    MVDBObjectInfoList output;
    DependWalk walk(list, output);
    std::unordered_set<IMVDBObjectInfo*> earlier;
    for (size_t i = 0; i < list.size(); ++i)
    {
        IMVDBObjectInfo* object = list[i].Get();
        // True from an object's second entry in the list on. With B depending on A, the list B, A,
        // B gives A, B, B: A was placed by B's walk and isn't repeated, while the second B is.
        const bool named = !earlier.insert(object).second;
        if (ReadStatus(object, "SortByDepend") == kSorted)
        {
            // Placed by an earlier walk: only a second entry of the list repeats it.
            if (named)
                output.push_back(list[i]);
            continue;
        }
        // The root starts at -1, below tie types from 0 up, so that the root too can be chosen as
        // the place to break a cycle.
        std::vector<StackEntry> stack{{object, -1}};
        while (!walk.Run(stack, object))
            stack.assign(1, {object, -1});
    }
    ResetStatus(list, "\nSortByDepend SetParam(OPT_SortStatus=CHY_UNSORTED_ITEM) FAILED\n");
    return output;
}

namespace
{

// The two passes of the table sort, sharing the output and the status on the objects. Pass1 places
// an object with what it needs from its own owner; Pass2 then goes the other way, from an object
// to those depending on it.
class TablePasses
{
public:
    TablePasses(const MVDBObjectInfoList& input, MVDBObjectInfoList& output)
        : m_members(input), m_output(output)
    {
    }

    // Places x after the objects of its own owner it depends on; an object that also waits for
    // another table is held back. An object in progress reads as not free, so a cycle ends.
    void Pass1(IMVDBObjectInfo* root)
    {
        struct Frame
        {
            IMVDBObjectInfo* object;
            std::vector<IMVDBObjectInfo*> ties;
            size_t next;
            int status;
        };
        std::vector<Frame> frames;
        auto open = [&](IMVDBObjectInfo* object)
        {
            // Marked before its ties are read, so that a tie leading back to it is passed over and
            // the loop ends.
            WriteStatus(object, kParsed, nullptr);
            frames.push_back({object, WalkOrder(object->get_Depends()), 0, kSorted});
        };
        open(root);
        while (!frames.empty())
        {
            Frame& frame = frames.back();
            if (frame.next < frame.ties.size())
            {
                IMVDBObjectInfo* other = frame.ties[frame.next++];
                int32_t type = 0;
                // Dependencies outside the list, already placed, in progress or waiting need
                // nothing more here. The status is read without a caller because values above 1
                // are normal in this sort and would fill the trace.
                if (!m_members.Has(other) || frame.object->GetDepend(other, &type) != 0 ||
                    ReadStatus(other, nullptr) != kUnsorted)
                    continue;
                // Opening a dependency may move the frames, so frame isn't used again in this
                // round. A table never waits for another table; only the objects under it do.
                if (SameOwner(frame.object, other))
                    open(other);
                else if (!ObjectTableP(frame.object))
                    frame.status = kWaiting;
                continue;
            }
            // Written once all ties are looked through. A waiting object gets its status but no
            // place in the output; Pass2 appends it later.
            WriteStatus(frame.object, frame.status, nullptr);
            if (frame.status == kSorted)
                Append(frame.object);
            frames.pop_back();
        }
    }

    // Follows x with its dependents: same-owner ones placed in turn, waiting ones of other owners
    // appended now that x is placed.
    void Pass2(IMVDBObjectInfo* root)
    {
        struct Frame
        {
            IMVDBObjectInfo* object;
            std::vector<IMVDBObjectInfo*> dependents;
            size_t next;
        };
        std::vector<Frame> frames{{root, WalkOrder(root->get_DependentObjects()), 0}};
        while (!frames.empty())
        {
            Frame& frame = frames.back();
            if (frame.next == frame.dependents.size())
            {
                frames.pop_back();
                continue;
            }
            IMVDBObjectInfo* other = frame.dependents[frame.next++];
            int32_t type = 0;
            if (!m_members.Has(other) || other->GetDepend(frame.object, &type) != 0)
                continue;
            // Read after the tie is confirmed. Sorted dependents are skipped, which also ends the
            // loop on cycles: whatever gets a frame here has left kUnsorted through Pass1 and gets
            // no second one.
            const int status = ReadStatus(other, nullptr);
            if (status == kSorted)
                continue;
            if (!SameOwner(frame.object, other))
            {
                // A dependent of another owner that isn't waiting is left alone: its own table's
                // turn will bring it.
                if (status == kWaiting)
                {
                    Append(other);
                    WriteStatus(other, kSorted, nullptr);
                }
            }
            else if (status != kWaiting)
            {
                // Pass1 comes first, so that what the dependent needs from its own owner is placed
                // ahead of it. Its dependents are then followed in their turn.
                Pass1(other);
                frames.push_back({other, WalkOrder(other->get_DependentObjects()), 0});
            }
        }
    }

private:
    void Append(IMVDBObjectInfo* object)
    {
        object->AddRef();
        IMVDBPtr<IMVDBObjectInfo> held;
        held.Attach(object);
        m_output.push_back(held);
    }

    const Members m_members;
    MVDBObjectInfoList& m_output;
};

} // namespace

// Only tables start a walk, so an object that no table leads to, or that still waits at the end,
// isn't in the output. Say F belongs to T1 and depends on T1 and T2. With T1 listed first, F waits
// in T1's turn and the result is T1, T2, F; with T2 first, F is placed in T1's turn, giving T2,
// T1, F.
MVDBObjectInfoList SortByTables(const MVDBObjectInfoList& list)
{
    MV_PROFILE_SCOPE("Migrava::SortByTables");
    MVDBObjectInfoList output;
    TablePasses passes(list, output);
    for (const auto& entry : list)
    {
        if (!ObjectTableP(entry.Get()))
            continue;
        // Pass2 follows the dependents of a table that is already placed, so Pass1 must run first.
        passes.Pass1(entry.Get());
        passes.Pass2(entry.Get());
    }
    ResetStatus(list, "\nnSortByTables SetParam(OPT_SortStatus=CHY_UNSORTED_ITEM) FAILED\n");
    return output;
}

// The object must not be null. An object under table t of schema s gives s.t if the table has no
// parent; without a schema the name stands alone.
std::string GetOutObjectName(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("GetObjectDependStringRecord::GetOutObjectName");
    // The outermost parent names the object; a looped parent chain stops where it repeats.
    std::vector<IMVDBObjectInfo*> seen;
    IMVDBPtr<IMVDBObjectInfo> current;
    object->AddRef();
    current.Attach(object);
    for (;;)
    {
        seen.push_back(current.Get());
        IMVDBPtr<IMVDBObjectInfo> parentInfo = ParentOf(current.Get());
        // Without the second test a looped chain would never end. For A under B under A, starting
        // at A, it stops at B and B gives the name.
        if (!parentInfo || std::find(seen.begin(), seen.end(), parentInfo.Get()) != seen.end())
            break;
        current = parentInfo;
    }
    const std::string schema = GetObjectSchemaText(current.Get());
    const std::string name = GetObjectNameText(current.Get());
    return schema.empty() ? name : schema + "." + name;
}

namespace
{

std::string XmlNameOf(IMVDBObjectInfo* object)
{
    std::string xmlName;
    ::GetOption<std::string>(object, "XMLName", &xmlName);
    return xmlName;
}

std::string GetObjectStringRecord(IMVDBObjectInfo* object)
{
    MV_PROFILE_SCOPE("GetObjectDependStringRecord::GetObjectStringRecord");
    const std::string xmlName = XmlNameOf(object);
    const MVDBObjectInfoSet* depends = object->get_Depends();
    // An empty record tells ViewDepend to leave the object out. An object without a type name is
    // still shown if it has dependencies.
    if (xmlName.empty() && (depends == nullptr || depends->empty()))
        return std::string();
    std::string exclude;
    ::GetParam<IMVDBObjectInfo, std::string>(object, "Exclude", &exclude);
    std::string record = " (" + xmlName + ", " + GetOutObjectName(object) + ", " + exclude + " ): ";
    // Pads to a column of 50 so that the ties line up. With type Table, name s.t and an empty
    // "Exclude" the record has 18 characters and gets 32 spaces. Longer ones stay whole; without
    // the test the unsigned subtraction would wrap to a huge count.
    if (record.size() < 50)
        record.append(50 - record.size(), ' ');
    return record;
}

std::string GetRefObjectStringRecord(IMVDBObjectInfo* other, int32_t type)
{
    MV_PROFILE_SCOPE("GetObjectDependStringRecord::GetRefObjectStringRecord");
    return " (" + XmlNameOf(other) + ", " + GetOutObjectName(other) + ", " + std::to_string(type) + " )";
}

} // namespace

// One line for each object, its dependencies after it. It only reads options and ties and leaves
// the statuses alone, so the walk can call it in the middle of a failed sort.
std::string ViewDepend(const MVDBObjectInfoList& list)
{
    MV_PROFILE_SCOPE("Migrava::ViewDepend");
    std::string text;
    for (const auto& entry : list)
    {
        MV_PROFILE_SCOPE("GetObjectDependStringRecord::operator ()");
        IMVDBObjectInfo* object = entry.Get();
        const std::string record = GetObjectStringRecord(object);
        text += record;
        if (record.empty())
            continue;
        std::string ties;
        // Shows the ties in the set's own order and includes dependencies outside the list, which
        // the sorts pass over.
        if (const MVDBObjectInfoSet* depends = object->get_Depends())
            for (IMVDBObjectInfo* other : *depends)
            {
                int32_t type = 0;
                if (object->GetDepend(other, &type) == 0)
                    ties += GetRefObjectStringRecord(other, type) + ", ";
            }
        // Each tie ends in a comma and a space, so the last pair is cut; with no ties there is
        // nothing to cut and the line ends after the record.
        if (ties.size() >= 2)
            ties.resize(ties.size() - 2);
        text += ties + "\n";
    }
    return text;
}

} // namespace DependencySort
