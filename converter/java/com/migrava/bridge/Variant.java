// A value passed to and from automation calls, held natively until release().
package com.migrava.bridge;

public class Variant {
    /** Key of the native value, 0 for none. */
    int m_pVariant;

    public Variant() {
        init();
    }

    public Variant(String value) {
        init();
        putString(value);
    }

    public Variant(double value) {
        init();
        putDouble(value);
    }

    public native void init();

    public native void putDouble(double value);

    public native void putEmpty();

    public native void putObject(Dispatch dispatch);

    public native void putString(String value);

    public native void release();

    /** Converts the value in place to an object and answers a new Dispatch holding it. */
    public native Dispatch toDispatch();

    /** Converts the value in place to a number. */
    public native double toDouble();

    /** "null" for an empty value; otherwise converts it in place to text and answers that. */
    @Override
    public native String toString();
}
