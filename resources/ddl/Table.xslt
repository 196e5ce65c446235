<?xml version="1.0"?>
<xslt:stylesheet id="Table.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- CREATE TABLE with one column per line: name, complete type, identity, default, NOT NULL. -->
  <xslt:template match="Table">
    <xslt:variable name="dialect"><xslt:call-template name="dialect"/></xslt:variable>
    <xslt:text>CREATE TABLE </xslt:text>
    <xslt:call-template name="qualified-name">
      <xslt:with-param name="schema" select="@schema"/>
      <xslt:with-param name="name" select="@name"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:text> (&#10;</xslt:text>
    <xslt:for-each select="Columns/Column">
      <xslt:text>  </xslt:text>
      <xslt:call-template name="quote">
        <xslt:with-param name="name" select="@name"/>
        <xslt:with-param name="dialect" select="$dialect"/>
      </xslt:call-template>
      <xslt:text> </xslt:text>
      <xslt:value-of select="DataType/@completeName"/>
      <xslt:choose>
        <xslt:when test="@identity_start and $dialect = 'mysql'">
          <xslt:text> AUTO_INCREMENT</xslt:text>
        </xslt:when>
        <xslt:when test="@identity_start">
          <xslt:text> GENERATED </xslt:text>
          <xslt:choose>
            <xslt:when test="translate(@identity_generated, 'always', 'ALWAYS') = 'ALWAYS'">ALWAYS</xslt:when>
            <xslt:otherwise>BY DEFAULT</xslt:otherwise>
          </xslt:choose>
          <xslt:value-of select="concat(' AS IDENTITY (START WITH ', @identity_start, ' INCREMENT BY ', @identity_inc, ')')"/>
        </xslt:when>
        <xslt:when test="@default">
          <xslt:value-of select="concat(' DEFAULT ', @default)"/>
        </xslt:when>
      </xslt:choose>
      <xslt:if test="@nullable = '0'"><xslt:text> NOT NULL</xslt:text></xslt:if>
      <xslt:if test="position() != last() or ($dialect = 'mysql' and ../Column[@identity_start])">,</xslt:if>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
    <!-- MariaDB takes an AUTO_INCREMENT column only with a key, and only inside CREATE TABLE. -->
    <xslt:for-each select="Columns/Column[@identity_start][1]">
      <xslt:if test="$dialect = 'mysql'">
        <xslt:text>  KEY (</xslt:text>
        <xslt:call-template name="quote">
          <xslt:with-param name="name" select="@name"/>
          <xslt:with-param name="dialect" select="$dialect"/>
        </xslt:call-template>
        <xslt:text>)&#10;</xslt:text>
      </xslt:if>
    </xslt:for-each>
    <xslt:text>);&#10;</xslt:text>
  </xslt:template>
</xslt:stylesheet>
