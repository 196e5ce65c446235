package datawindow;

import java.util.function.ToDoubleFunction;

/** A computed field evaluated per row. */
public class DataWindowFormula extends DataWindowField {
    private final ToDoubleFunction<Integer> expression;

    public DataWindowFormula(String name, ToDoubleFunction<Integer> expression) {
        super(name);
        this.expression = expression;
    }

    public double evaluate(int row) {
        return expression.applyAsDouble(row);
    }
}
