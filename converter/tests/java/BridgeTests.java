// Drives the converter's Java bridge on a real JVM: java BridgeTests <library> main|noodbc.
// Prints one line per failed check and ends with exit code 1 when any failed.
import com.migrava.bridge.BridgeException;
import com.migrava.bridge.Dispatch;
import com.migrava.bridge.Variant;

public class BridgeTests {
    private static final int E_NOTIMPL = 0x80004001;
    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("FAIL: " + what);
        }
    }

    private static Variant call(Dispatch d, String name, int flags, Variant... args) {
        return Dispatch.invokev(d, name, 0, 0, flags, args, new int[1]);
    }

    private static BridgeException raised(Runnable action) {
        try {
            action.run();
        } catch (BridgeException e) {
            return e;
        }
        return null;
    }

    private static void expectRaise(Runnable action, int code, String message, String what) {
        BridgeException e = raised(action);
        check(e != null, what + ": no exception");
        if (e != null) {
            check(e.getCode() == code, what + ": code " + e.getCode());
            check(message.equals(e.getMessage()), what + ": message [" + e.getMessage() + "]");
        }
    }

    // An operation of a later build answers E_NOTIMPL: said, not failed.
    private static boolean built(Runnable action, String name) {
        BridgeException e = raised(action);
        if (e != null && e.getCode() == E_NOTIMPL) {
            System.out.println("SKIP: " + name + " is not built in this translator");
            return false;
        }
        check(e == null, name + " raised " + (e != null ? e.getCode() + " " + e.getMessage() : ""));
        return e == null;
    }

    private static void calls(Dispatch d) {
        built(() -> check("FF".equals(call(d, "IntToHex", 1, new Variant("255")).toString()), "IntToHex 255"),
                "IntToHex");
        built(() -> check(call(d, "PowerOfNum", 1, new Variant(2), new Variant(8)).toDouble() == 3.0,
                "PowerOfNum 2 8"), "PowerOfNum");

        String text = "Grüße 日本 😀";
        call(d, "SetVariable", 1, new Variant("n"), new Variant(text), new Variant("g"));
        check(text.equals(call(d, "GetVariable", 1, new Variant("n"), new Variant("g")).toString()),
                "text round trip");

        Variant byRef = new Variant("Grüße");
        call(d, "AppendByRef", 1, byRef);
        check("Grüße!".equals(byRef.toString()), "by-reference argument: " + byRef);

        call(d, "AppendByRef", 4, new Variant("x"));
        check(call(d, "LastNamedArgument", 2).toDouble() == -3.0, "property put passes -3");
        call(d, "AppendByRef", 1, new Variant("x"));
        check(call(d, "LastNamedArgument", 2).toDouble() == 0.0, "a method passes no named argument");

        expectRaise(() -> call(d, "Nope", 1), -1, "Can't map name to dispid: Nope", "unknown name");
        expectRaise(() -> call(d, "GetVariable", 7, new Variant("n"), new Variant("g")), -1,
                "Invalid wFlags: 7", "wFlags 7");
        check(Dispatch.invokev(new Dispatch(), "GetVariable", 0, 0, 1, new Variant[0], new int[1]) == null,
                "an empty Dispatch answers null");
    }

    private static void variants() {
        Variant empty = new Variant();
        check("null".equals(empty.toString()), "empty Variant");
        Variant number = new Variant(2.5);
        check("2.5".equals(number.toString()), "2.5 as text");
        check("2.5".equals(number.toString()), "2.5 now held as text");
        check(number.toDouble() == 2.5, "the text back to a number");
        expectRaise(() -> new Variant("abc").toDouble(), 0x80020005, "VariantChangeType failed", "text to double");

        Dispatch released = new Dispatch();
        released.createInstance("MIGRAVA.Convertor");
        Variant holder = new Variant();
        holder.putObject(released);
        Dispatch again = holder.toDispatch();
        check(Dispatch.invokev(again, "GetVariable", 0, 0, 1,
                new Variant[] {new Variant("n"), new Variant("g")}, new int[1]) != null, "toDispatch calls");
        again.release();
        holder.release();
        released.release();
        released.release();
        expectRaise(() -> new Variant().putObject(released), -1, "putObject failed", "released Dispatch");
        Variant gone = new Variant("x");
        gone.release();
        gone.release();
        check(gone.toString() == null, "a released Variant answers null");
        check(gone.toDouble() == 0.0, "a released Variant answers 0");
    }

    private static void createInstance() {
        expectRaise(() -> new Dispatch().createInstance("Other.Convertor"), -1, "Unknown ProgID: Other.Convertor",
                "another ProgID");
        Dispatch debug = new Dispatch();
        debug.createInstance("MIGRAVA.Convertor.Debug");
        check(call(debug, "GetVariable", 1, new Variant("n"), new Variant("g")) != null, "debug ProgID goes on");
        debug.release();
    }

    // The table's size during the call (its own result included).
    private static int handleCount(Dispatch d) {
        Variant count = call(d, "HandleCount", 2);
        int size = (int) count.toDouble();
        count.release();
        return size;
    }

    private static void threadsAndCycles(Dispatch d) throws InterruptedException {
        int before = handleCount(d);
        Thread[] threads = new Thread[2];
        final int[] wrong = new int[2];
        for (int t = 0; t < 2; t++) {
            final int index = t;
            threads[t] = new Thread(() -> {
                for (int i = 0; i < 1000; i++) {
                    String value = "t" + index + "-" + i;
                    Variant name = new Variant("v" + index);
                    Variant text = new Variant(value);
                    Variant group = new Variant("threads");
                    Variant copy = new Variant(value);
                    call(d, "AppendByRef", 1, copy).release();
                    if (!(value + "!").equals(copy.toString()))
                        wrong[index]++;
                    name.release();
                    text.release();
                    group.release();
                    copy.release();
                }
            });
            threads[t].start();
        }
        for (Thread thread : threads)
            thread.join();
        check(wrong[0] == 0 && wrong[1] == 0, "threads got wrong answers: " + wrong[0] + " " + wrong[1]);
        for (int i = 0; i < 10000; i++) {
            Dispatch cycle = new Dispatch();
            cycle.createInstance("MIGRAVA.Convertor");
            Variant v = new Variant("x");
            Variant r = Dispatch.invokev(cycle, "AppendByRef", 0, 0, 1, new Variant[] {v}, new int[1]);
            if (r != null)
                r.release();
            v.release();
            cycle.release();
        }
        int after = handleCount(d);
        check(after == before, "handle table after the cycles: " + after + " was " + before);
    }

    public static void main(String[] args) throws Exception {
        System.load(args[0]);
        if (args[1].equals("noodbc")) {
            expectRaise(() -> new Dispatch().createInstance("MIGRAVA.Convertor"), -1,
                    "Database manager library mvdbodbc.dll couldn't be loaded.", "without MVDBOdbc.so");
        } else {
            Dispatch d = new Dispatch();
            d.createInstance("MIGRAVA.Convertor");
            calls(d);
            variants();
            createInstance();
            threadsAndCycles(d);
            d.release();
        }
        System.out.println(failures == 0 ? "OK" : failures + " FAILED");
        System.exit(failures == 0 ? 0 : 1);
    }
}
