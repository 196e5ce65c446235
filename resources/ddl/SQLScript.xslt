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
  <!-- The drop scripts the dependency run adds to a table (attributes schema, table, index). -->
  <xslt:template match="DropTable" mode="script">
    <xslt:variable name="dialect"><xslt:call-template name="dialect"/></xslt:variable>
    <xslt:text>DROP TABLE </xslt:text>
    <xslt:call-template name="qualified-name">
      <xslt:with-param name="schema" select="string(@schema)"/>
      <xslt:with-param name="name" select="string(@table)"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:text>;&#10;</xslt:text>
  </xslt:template>
  <xslt:template match="DropIndex" mode="script">
    <xslt:variable name="dialect"><xslt:call-template name="dialect"/></xslt:variable>
    <!-- MariaDB's primary key is listed as an index: the table's drop removes it. -->
    <xslt:if test="$dialect != 'mysql' or @index != 'PRIMARY'">
    <xslt:text>DROP INDEX </xslt:text>
    <xslt:choose>
      <!-- MySQL names an index within its table; PostgreSQL within the table's schema. -->
      <xslt:when test="$dialect = 'mysql'">
        <xslt:call-template name="quote">
          <xslt:with-param name="name" select="string(@index)"/>
          <xslt:with-param name="dialect" select="$dialect"/>
        </xslt:call-template>
        <xslt:text> ON </xslt:text>
        <xslt:call-template name="quote">
          <xslt:with-param name="name" select="string(@table)"/>
          <xslt:with-param name="dialect" select="$dialect"/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise>
        <xslt:call-template name="qualified-name">
          <xslt:with-param name="schema" select="string(@schema)"/>
          <xslt:with-param name="name" select="string(@index)"/>
          <xslt:with-param name="dialect" select="$dialect"/>
        </xslt:call-template>
      </xslt:otherwise>
    </xslt:choose>
    <xslt:text>;&#10;</xslt:text>
    </xslt:if>
  </xslt:template>
  <xslt:template match="*" mode="script">
    <xslt:choose>
      <xslt:when test="Body"><xslt:value-of select="Body"/></xslt:when>
      <xslt:when test="@body"><xslt:value-of select="@body"/></xslt:when>
      <xslt:otherwise><xslt:apply-templates select="*" mode="script"/></xslt:otherwise>
    </xslt:choose>
  </xslt:template>
</xslt:stylesheet>
