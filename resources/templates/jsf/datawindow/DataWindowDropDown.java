package datawindow;

/** A drop-down data window that feeds a column's choices. */
public class DataWindowDropDown {
    private final DataWindow child;
    private final String displayColumn;
    private final String dataColumn;

    public DataWindowDropDown(DataWindow child, String displayColumn, String dataColumn) {
        this.child = child;
        this.displayColumn = displayColumn;
        this.dataColumn = dataColumn;
    }

    public DataWindow getChild() {
        return child;
    }

    public String getDisplayColumn() {
        return displayColumn;
    }

    public String getDataColumn() {
        return dataColumn;
    }
}
