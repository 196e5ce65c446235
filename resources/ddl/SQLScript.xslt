<?xml version="1.0"?>
<xslt:stylesheet id="SQLScript.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <xslt:import href="Common.xslt"/>
  <xslt:import href="Table.xslt"/>
  <xslt:import href="ForeignKey.xslt"/>
  <xslt:import href="UniqueConstraint.xslt"/>
  <xslt:import href="Comment.xslt"/>
  <xslt:import href="CheckConstraint.xslt"/>
  <xslt:import href="Index.xslt"/>
  <xslt:import href="PrimaryKey.xslt"/>
  <xslt:output method="text"/>
  <xslt:param name="SCHEMA"/>
  <xslt:param name="OBJECT"/>
  <xslt:param name="ComparisonSource" select="false()"/>
  <!-- The source script of the object the document holds: a table gives CREATE TABLE, each part
       of a table its own statement, an object with a body its body as the source wrote it. -->
  <xslt:template match="/">
    <xslt:apply-templates select="*" mode="script"/>
  </xslt:template>
  <xslt:template match="Table | PrimaryKey | ForeignKey | UniqueConstraint | CheckConstraint | Index | Comment" mode="script">
    <xslt:apply-templates select="."/>
  </xslt:template>
  <xslt:template match="*" mode="script">
    <xslt:choose>
      <xslt:when test="Body"><xslt:value-of select="Body"/></xslt:when>
      <xslt:when test="@body"><xslt:value-of select="@body"/></xslt:when>
      <xslt:otherwise><xslt:apply-templates select="*" mode="script"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>
