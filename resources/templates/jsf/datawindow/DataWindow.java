package datawindow;

import java.sql.Connection;
import java.sql.PreparedStatement;
import java.sql.ResultSet;
import java.sql.SQLException;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import transaction.TransactionObject;

/** The rows of one data window: a select with arguments, its columns and its rows. */
public class DataWindow {
    private final String name;
    private String select = "";
    private final List<DataWindowArgument> arguments = new ArrayList<>();
    private final Map<String, DataWindowColumn> columns = new LinkedHashMap<>();
    private final List<Map<String, Object>> rows = new ArrayList<>();
    private TransactionObject transaction;

    public DataWindow(String name) {
        this.name = name;
    }

    public String getName() {
        return name;
    }

    public void setSelect(String select) {
        this.select = select;
    }

    public void setTransaction(TransactionObject transaction) {
        this.transaction = transaction;
    }

    public void addArgument(DataWindowArgument argument) {
        arguments.add(argument);
    }

    public void addColumn(DataWindowColumn column) {
        columns.put(column.getName(), column);
    }

    public DataWindowColumn getColumn(String column) {
        return columns.get(column);
    }

    public int rowCount() {
        return rows.size();
    }

    public Object getItem(int row, String column) {
        return rows.get(row - 1).get(column);
    }

    public void setItem(int row, String column, Object value) {
        rows.get(row - 1).put(column, value);
    }

    /** Runs the select; the number of rows, or -1 when it fails. */
    public int retrieve() {
        rows.clear();
        if (transaction == null || transaction.getConnection() == null) {
            return -1;
        }
        Connection connection = transaction.getConnection();
        try (PreparedStatement statement = connection.prepareStatement(select)) {
            for (int i = 0; i < arguments.size(); i++) {
                statement.setObject(i + 1, arguments.get(i).getValue());
            }
            try (ResultSet result = statement.executeQuery()) {
                int count = result.getMetaData().getColumnCount();
                while (result.next()) {
                    Map<String, Object> row = new LinkedHashMap<>();
                    for (int c = 1; c <= count; c++) {
                        row.put(result.getMetaData().getColumnLabel(c).toLowerCase(), result.getObject(c));
                    }
                    rows.add(row);
                }
            }
        } catch (SQLException e) {
            transaction.setError(e);
            return -1;
        }
        return rows.size();
    }
}
