// Runs the dependency stylesheet (MakeDepend) over a DatabaseInfo document of tables whose foreign
// keys form one chain (each table references the one before, as bench_tables.py makes them) and
// prints "<milliseconds> <objects> <links>".
//   mv_make_depend_bench [tables] [target]   (default: 1000 MySQL)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CMVDBDatabaseInfo.h"
#include "MVDBOptionAccess.h"
#include "ObjectKinds.h"

namespace
{

// Writes a DatabaseInfo document as text and, for each id in it, creates an object in the same
// CMVDBDatabaseInfo, so the ids in the XML are the ObjectIDs of real objects. main joins the
// tables under one root, times MakeDepend alone over the finished text, and then counts the
// objects and their dependency links. CDocument keeps a plain pointer to the info, which must
// outlive it.
class CDocument
{
public:
    explicit CDocument(CMVDBDatabaseInfo* info) : m_info(info) {}

    // A new object of the element's kind; its ObjectID as text.
    std::string Id(const std::string& element)
    {
        IMVDBPtr<IMVDBObjectInfo> object;
        const int32_t kind = MVDBIdentifierStringToType(element.c_str());
        // A name that has no kind gives a negative number and falls back to kind 28.
        m_info->create_new_object(object.GetAddressOf(), kind < 0 ? 28 : kind);
        ::SetParam(object.Get(), "XMLName", &element);
        int32_t id = 0;
        ::GetParam(object.Get(), "ObjectID", &id);
        // The object is kept so that Links can read its dependencies after MakeDepend has run.
        m_objects.push_back(object);
        return std::to_string(id);
    }

    std::string Column(const std::string& name, const std::string& type, const std::string& extra = "")
    {
        // Taking this id in its own statement makes the column's object before its data type's;
        // inside one concatenation the language leaves the order of the calls open.
        const std::string column = Id("Column");
        return "<Column id=\"" + column + "\" name=\"" + name + "\"" + extra + "><DataType id=\"" +
               Id("DataType") + "\" name=\"" + type + "\" type=\"" + type + "\"/></Column>";
    }

    std::string Table(int i, const std::string& schema)
    {
        // Numbers are padded to four digits and simply grow beyond that: t0007, t10000. For table
        // 0 previous becomes t-001, which goes unused because that table gets no foreign key.
        char name[16], previous[16];
        std::snprintf(name, sizeof name, "t%04d", i);
        std::snprintf(previous, sizeof previous, "t%04d", i - 1);
        std::string text = "<Table id=\"" + Id("Table") + "\" schema=\"" + schema + "\" name=\"" + name +
                           "\"><Columns>" + Column("id", "INT") + Column("name", "VARCHAR", "") +
                           Column("amount", "DECIMAL") + Column("created", "DATETIME");
        if (i > 0)
            text += Column("ref", "INT", " nullable=\"1\"");
        text += "</Columns><SqlScripts><PrimaryKey id=\"" + Id("PrimaryKey") +
                "\" name=\"PRIMARY\"><REFERENCE column=\"id\"/></PrimaryKey><Index id=\"" + Id("Index") +
                "\" name=\"" + name + "_name\" unique=\"no\"><ON name=\"name\" order=\"ASC\"/></Index>";
        // Table i refers to the id column of table i - 1, so t0001 points to t0000, and n tables
        // have n - 1 foreign keys. The ref column added above under the same condition is what the
        // key names.
        if (i > 0)
            text += "<ForeignKey id=\"" + Id("ForeignKey") + "\" fk_name=\"" + name +
                    "_ibfk_1\" fk_schema=\"" + schema + "\" fk_table=\"" + name + "\" ref_schema=\"" +
                    schema + "\" ref_table=\"" + previous +
                    "\"><REFERENCE column=\"ref\" ref_column=\"id\"/></ForeignKey>";
        return text + "</SqlScripts><TableData id=\"" + Id("TableData") + "\"/></Table>";
    }

    // The first table makes 12 objects: the table, four columns with their data types, the primary
    // key, the index and the table data. Each later one adds a fifth column, its type and a
    // foreign key, 15 in all, so 1000 tables give 12 + 999 * 15 = 14997.
    size_t Count() const { return m_objects.size(); }
    size_t Links() const
    {
        size_t links = 0;
        for (const auto& object : m_objects)
            links += object->get_Depends()->size();
        return links;
    }

private:
    CMVDBDatabaseInfo* m_info;
    std::vector<IMVDBPtr<IMVDBObjectInfo>> m_objects;
};

} // namespace

int main(int argc, char** argv)
{
    // Text that isn't a number gives 0, and the document then has no tables.
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string target = argc > 2 ? argv[2] : "MySQL";
    DB_VERSION_INFO version;
    version.primary.DbmsType = 7; // PostgreSQL
    version.primary.MajorVersion = 15;
    IMVDBPtr<CMVDBDatabaseInfo> info(new CMVDBDatabaseInfo(version));
    ::SetParam(info.Get(), "TARGET_DB", &target);
    CDocument document(info.Get());
    std::string text = "<ROOT><DatabaseInfo><Tables>";
    for (int i = 0; i < count; ++i)
        text += document.Table(i, "mv_bench");
    text += "</Tables></DatabaseInfo></ROOT>";
    const auto start = std::chrono::steady_clock::now();
    const int result = info->MakeDepend(text.c_str(), -1);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
    // The figures are printed even when MakeDepend fails; the error text goes to stderr and the
    // exit status is 1.
    std::printf("%ld %zu %zu\n", ms, document.Count(), document.Links());
    if (result != 0)
        std::fprintf(stderr, "MakeDepend failed: %s\n",
                     info->GetTransformer(1399)->GetLastErrorText().c_str());
    return result == 0 ? 0 : 1;
}
