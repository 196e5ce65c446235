// A failure of the native bridge: the bridge's own code (-1) or the automation result, and a message.
package com.migrava.bridge;

public class BridgeException extends RuntimeException {
    private static final long serialVersionUID = 1L;
    private final int code;

    public BridgeException(int code, String message) {
        super(message);
        this.code = code;
    }

    /** The error code: -1 for the bridge's own failures, else the automation call's result. */
    public int getCode() {
        return code;
    }
}
