package datawindow;

/** A computed field summed over the rows of a group. */
public class DataWindowGroupFormula extends DataWindowField {
    private final DataWindowFormula formula;

    public DataWindowGroupFormula(String name, DataWindowFormula formula) {
        super(name);
        this.formula = formula;
    }

    public double sum(int firstRow, int lastRow) {
        double total = 0;
        for (int row = firstRow; row <= lastRow; row++) {
            total += formula.evaluate(row);
        }
        return total;
    }
}
