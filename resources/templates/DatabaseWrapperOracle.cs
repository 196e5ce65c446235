// Database access of a converted application: one connection to Oracle through the installed
// ADO.NET provider, named commands prepared once and run with positional values, and named cursors
// read row by row.
using System;
using System.Collections.Generic;
using System.Data;
using System.Data.Common;

namespace MigravaRuntime
{
    public class DatabaseWrapper : IDisposable
    {
        private IDbConnection connection;
        private readonly Dictionary<string, IDbCommand> commands =
            new Dictionary<string, IDbCommand>(StringComparer.OrdinalIgnoreCase);
        private readonly Dictionary<string, IDataReader> cursors =
            new Dictionary<string, IDataReader>(StringComparer.OrdinalIgnoreCase);

        public DatabaseWrapper(IDbConnection connection)
        {
            this.connection = connection;
        }

        // Opens a connection through the provider (by default "Oracle.ManagedDataAccess.Client").
        public static DatabaseWrapper Connect(string connectionString, string provider = "Oracle.ManagedDataAccess.Client")
        {
            DbConnection sql = DbProviderFactories.GetFactory(provider).CreateConnection();
            sql.ConnectionString = connectionString;
            sql.Open();
            return new DatabaseWrapper(sql);
        }

        public IDbConnection Connection
        {
            get { return connection; }
        }

        // Prepares a statement under a name; "?" marks take the values given when it runs.
        public void Prepare(string name, string statement)
        {
            IDbCommand command = connection.CreateCommand();
            command.CommandText = NumberMarkers(statement, ":p");
            commands[name] = command;
        }

        // Runs a prepared statement; the number of rows it changed.
        public int Execute(string name, params object[] values)
        {
            return Bind(name, values).ExecuteNonQuery();
        }

        // Opens a cursor over the rows of a prepared query.
        public void OpenCursor(string cursor, string name, params object[] values)
        {
            CloseCursor(cursor);
            cursors[cursor] = Bind(name, values).ExecuteReader();
        }

        // Reads the next row into values; false at the end of the rows.
        public bool Fetch(string cursor, object[] values)
        {
            IDataReader reader;
            if (!cursors.TryGetValue(cursor, out reader) || !reader.Read())
                return false;
            for (int i = 0; i < values.Length && i < reader.FieldCount; i++)
                values[i] = reader.IsDBNull(i) ? null : reader.GetValue(i);
            return true;
        }

        public void CloseCursor(string cursor)
        {
            IDataReader reader;
            if (cursors.TryGetValue(cursor, out reader))
            {
                reader.Close();
                cursors.Remove(cursor);
            }
        }

        public void Dispose()
        {
            foreach (IDataReader reader in cursors.Values)
                reader.Close();
            cursors.Clear();
            foreach (IDbCommand command in commands.Values)
                command.Dispose();
            commands.Clear();
            if (connection != null)
            {
                connection.Close();
                connection = null;
            }
        }

        private IDbCommand Bind(string name, object[] values)
        {
            IDbCommand command = commands[name];
            command.Parameters.Clear();
            for (int i = 0; i < values.Length; i++)
            {
                IDbDataParameter parameter = command.CreateParameter();
                parameter.ParameterName = ParameterPrefix + "p" + (i + 1);
                parameter.Value = values[i] ?? DBNull.Value;
                command.Parameters.Add(parameter);
            }
            return command;
        }

        private const string ParameterPrefix = "";

        // Turns each "?" outside quotes into a numbered parameter name.
        private static string NumberMarkers(string statement, string prefix)
        {
            System.Text.StringBuilder text = new System.Text.StringBuilder();
            bool quoted = false;
            int number = 0;
            foreach (char c in statement)
            {
                if (c == '\'')
                    quoted = !quoted;
                if (c == '?' && !quoted)
                    text.Append(prefix).Append(++number);
                else
                    text.Append(c);
            }
            return text.ToString();
        }
    }
}
