<?xml version="1.0"?>
<xslt:stylesheet id="PreviewConvertingSave.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <!-- The project unchanged. -->
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>
