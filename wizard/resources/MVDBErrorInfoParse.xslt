<?xml version="1.0"?>
<xslt:stylesheet id="MVDBErrorInfoParseWizard.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <!-- A loader error shown on its own: one line per ErrorInfo (its code, description and the
       driver's native text), nothing for an empty Errors list. -->
  <xslt:import href="MVDBErrorInfoParse.xslt"/>
  <xslt:output method="text"/>
  <xslt:template match="/">
    <xslt:call-template name="error-lines">
      <xslt:with-param name="errors" select="//Errors"/>
    </xslt:call-template>
  </xslt:template>
</xslt:stylesheet>
