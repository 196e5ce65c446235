package resources;

import java.io.IOException;
import java.io.InputStream;
import java.util.Properties;

import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Document;

/** Texts and XML resources of the converted application, read from the class path. */
public final class ResourceLoader {
    private ResourceLoader() {
    }

    public static Properties loadProperties(String name) throws IOException {
        Properties properties = new Properties();
        try (InputStream in = ResourceLoader.class.getResourceAsStream(name)) {
            if (in != null) {
                properties.load(in);
            }
        }
        return properties;
    }

    public static Document loadXml(String name) throws Exception {
        try (InputStream in = ResourceLoader.class.getResourceAsStream(name)) {
            if (in == null) {
                return null;
            }
            DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
            factory.setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
            return factory.newDocumentBuilder().parse(in);
        }
    }
}
