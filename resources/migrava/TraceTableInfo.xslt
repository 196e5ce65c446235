<?xml version="1.0"?>
<xslt:stylesheet id="TraceTableInfo.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <xslt:import href="Common.xslt"/>
  <xslt:include href="MVDBErrorInfoParse.xslt"/>
  <xslt:output method="text"/>
  <!-- The library's view of a table: one line per column with its DataType's attributes, then the
       errors of the session. -->

  <xslt:template match="/">
    <xslt:for-each select="//Column[not(ancestor::Errors)]">
      <xslt:text>column: </xslt:text>
      <xslt:value-of select="@name"/>
      <xslt:text> data type: </xslt:text>
      <xslt:call-template name="attribute-list">
        <xslt:with-param name="node" select="DataType[1]"/>
      </xslt:call-template>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
    <xslt:call-template name="error-lines">
      <xslt:with-param name="errors" select="//Errors"/>
    </xslt:call-template>
  </xslt:template>
</xslt:stylesheet>
