<?xml version="1.0"?>
<xslt:stylesheet id="SelectedItemLoad.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <!-- A table's columns built anew from the source with what the project saved for them
       (ObjectXML, the table's saved element): each Column and its DataType take the attributes
       saved for the column of the same name; columns the source no longer has are gone. -->
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <xslt:param name="ObjectXML" select="/.."/>
  <xslt:variable name="saved" select="$ObjectXML//Column"/>

  <xslt:template match="@*|node()">
    <xslt:copy>
      <xslt:apply-templates select="@*|node()"/>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="Column">
    <xslt:variable name="match" select="$saved[@name = current()/@name][1]"/>
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <xslt:copy-of select="$match/@*"/>
      <xslt:apply-templates select="node()">
        <xslt:with-param name="match" select="$match"/>
      </xslt:apply-templates>
    </xslt:copy>
  </xslt:template>

  <xslt:template match="Column/DataType">
    <xslt:param name="match" select="/.."/>
    <xslt:copy>
      <xslt:apply-templates select="@*"/>
      <xslt:copy-of select="$match/DataType/@*"/>
      <xslt:apply-templates select="node()"/>
    </xslt:copy>
  </xslt:template>
</xslt:stylesheet>
