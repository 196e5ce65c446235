package transaction;

import java.sql.Connection;
import java.sql.SQLException;

import javax.sql.DataSource;

/** The converted application's transaction object: one connection and its last error. */
public class TransactionObject {
    private final DataSource dataSource;
    private Connection connection;
    private int sqlCode;
    private String sqlErrText = "";

    public TransactionObject(DataSource dataSource) {
        this.dataSource = dataSource;
    }

    public int connect() {
        try {
            connection = dataSource.getConnection();
            connection.setAutoCommit(false);
            sqlCode = 0;
        } catch (SQLException e) {
            setError(e);
        }
        return sqlCode;
    }

    public Connection getConnection() {
        return connection;
    }

    public int commit() {
        try {
            if (connection != null) {
                connection.commit();
            }
            sqlCode = 0;
        } catch (SQLException e) {
            setError(e);
        }
        return sqlCode;
    }

    public int rollback() {
        try {
            if (connection != null) {
                connection.rollback();
            }
            sqlCode = 0;
        } catch (SQLException e) {
            setError(e);
        }
        return sqlCode;
    }

    public int disconnect() {
        try {
            if (connection != null) {
                connection.close();
            }
            connection = null;
            sqlCode = 0;
        } catch (SQLException e) {
            setError(e);
        }
        return sqlCode;
    }

    public void setError(SQLException e) {
        sqlCode = -1;
        sqlErrText = e.getMessage() == null ? "" : e.getMessage();
    }

    public int getSqlCode() {
        return sqlCode;
    }

    public String getSqlErrText() {
        return sqlErrText;
    }
}
