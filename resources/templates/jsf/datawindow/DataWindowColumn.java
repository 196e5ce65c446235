package datawindow;

import java.util.ArrayList;
import java.util.List;

/** A column of a data window with its edit style options. */
public class DataWindowColumn extends DataWindowField {
    private final String dbName;
    private final List<DataWindowColumnOption> options = new ArrayList<>();
    private DataWindowDropDown dropDown;

    public DataWindowColumn(String name, String dbName) {
        super(name);
        this.dbName = dbName;
    }

    public String getDbName() {
        return dbName;
    }

    public void addOption(DataWindowColumnOption option) {
        options.add(option);
    }

    public List<DataWindowColumnOption> getOptions() {
        return options;
    }

    public DataWindowDropDown getDropDown() {
        return dropDown;
    }

    public void setDropDown(DataWindowDropDown dropDown) {
        this.dropDown = dropDown;
    }
}
