// An automation object reached through the converter library. Load the library first with
// System.load and its absolute path; release() frees the native object.
package com.migrava.bridge;

public class Dispatch {
    /** Key of the native object, 0 for none. */
    int m_pDispatch;

    public Dispatch() {
    }

    /** Wraps a native key (made by Variant.toDispatch). */
    public Dispatch(int key) {
        m_pDispatch = key;
    }

    /** Creates the translator's automation object for a ProgID beginning "MIGRAVA.Convertor". */
    public native void createInstance(String progId);

    /**
     * Calls an operation by name (or by dispID when name is null). wFlags: 1 method, 2 property
     * get, 3 both, 4 property put. Arguments come back changed when the operation takes them by
     * reference. Returns null when the Dispatch holds no object.
     */
    public static native Variant invokev(Dispatch dispatch, String name, int dispID, int lcid, int wFlags,
            Variant[] vArg, int[] uArgErr);

    /** Drops the native object; a second call does nothing. */
    public native void release();
}
