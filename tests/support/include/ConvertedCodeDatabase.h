// A fresh MariaDB database holding the customers table the converted view and function of the
// window tests read, run into with the mariadb client as a user would; dropped at the end.
#pragma once

#include "ClientScript.h"
#include "TestConnection.h"

#include <string>
#include <unistd.h>

namespace MvTest
{

class ConvertedCodeDatabase
{
public:
    // An empty text, or why the database could not be made.
    std::string Create(const std::string& prefix)
    {
        if (std::string error = m_admin.Connect("mv_mysql"); !error.empty())
            return error;
        m_name = prefix + std::to_string(getpid());
        for (const std::string& sql : {"drop database if exists " + m_name, "create database " + m_name})
            if (std::string error = m_admin.Execute(sql); !error.empty())
                return error;
        m_client = MariaDbCommand(m_name);
        std::string output;
        if (Run("CREATE TABLE customers (id int, name varchar(40), active boolean);"
                "INSERT INTO customers VALUES (1, 'Ann', true), (2, 'Bob', false);",
                output) != 0)
            return output;
        return std::string();
    }
    ~ConvertedCodeDatabase()
    {
        if (!m_name.empty())
            m_admin.Execute("drop database if exists " + m_name);
    }

    // The client's exit code; output gets what it printed.
    int Run(const std::string& script, std::string& output, const std::string& options = "")
    {
        output.clear();
        return RunClientScript(m_client + options, script, "MYSQL_PWD", &output);
    }
    // What the converted function add_one and view customers_v answer ("42\nAnn\n" when both work).
    std::string Answers()
    {
        std::string output;
        Run("SELECT add_one(41); SELECT name FROM customers_v;", output, " -N -B");
        return output;
    }

private:
    CTestConnection m_admin;
    std::string m_name;
    std::string m_client;
};

} // namespace MvTest
