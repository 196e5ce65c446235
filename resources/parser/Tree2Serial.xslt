<?xml version="1.0"?>
<xslt:stylesheet id="Tree2Serial.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
<!-- Parse tree to serial form: nested lists become flat and statements get uniform wrappers. -->
<xslt:output method="xml" omit-xml-declaration="yes" encoding="UTF-8"/>

<!-- The elements of a list, with nested same-name lists replaced by their elements. -->
<xslt:template name="flatten_list">
  <xslt:param name="list"/>
  <xslt:for-each select="$list/*">
    <xslt:choose>
      <xslt:when test="name() = name($list)">
        <xslt:call-template name="flatten_list">
          <xslt:with-param name="list" select="."/>
        </xslt:call-template>
      </xslt:when>
      <xslt:otherwise>
        <xslt:call-template name="copy_element"/>
      </xslt:otherwise>
    </xslt:choose>
  </xslt:for-each>
</xslt:template>

<!-- Main rule: every element whose name differs from its parent's, and the three expression lists. -->
<xslt:template match="*[name() != name(..) or self::expression or self::CONCAT_item_list or self::accumulate_expression]" priority="9">
  <xslt:variable name="name" select="name()"/>
  <xslt:choose>
    <xslt:when test="name() != name(..) and *[name() = $name] and not(self::expression or self::CONCAT_item_list or self::accumulate_expression)">
      <xslt:element name="{$name}">
        <xslt:call-template name="flatten_list">
          <xslt:with-param name="list" select="."/>
        </xslt:call-template>
      </xslt:element>
    </xslt:when>
    <xslt:when test="self::delimited_pl_sql_statement and labeled_pl_sql_statement">
      <full_pl_sql_statement delimited="1" labeled="1">
        <xslt:apply-templates select="labeled_pl_sql_statement/node()"/>
        <xslt:apply-templates select="pl_sql_statement_delimiter"/>
      </full_pl_sql_statement>
    </xslt:when>
    <xslt:when test="self::delimited_pl_sql_statement">
      <full_pl_sql_statement delimited="1" labeled="0">
        <pl_sql_statement_label/>
        <xslt:apply-templates select="node()"/>
      </full_pl_sql_statement>
    </xslt:when>
    <xslt:when test="self::labeled_pl_sql_statement">
      <full_pl_sql_statement delimited="0" labeled="1">
        <xslt:apply-templates select="node()"/>
        <pl_sql_statement_delimiter/>
      </full_pl_sql_statement>
    </xslt:when>
    <xslt:when test="self::pl_sql_statement and parent::pl_sql_statements">
      <full_pl_sql_statement delimited="0" labeled="0">
        <pl_sql_statement_label/>
        <xslt:call-template name="copy_element"/>
        <pl_sql_statement_delimiter/>
      </full_pl_sql_statement>
    </xslt:when>
    <xslt:when test="self::pl_sql_statements">
      <pl_sql_statements>
        <xslt:for-each select="*">
          <xslt:choose>
            <xslt:when test="self::delimited_pl_sql_statements">
              <xslt:apply-templates select="node()"/>
            </xslt:when>
            <xslt:otherwise>
              <xslt:apply-templates select="."/>
            </xslt:otherwise>
          </xslt:choose>
        </xslt:for-each>
      </pl_sql_statements>
    </xslt:when>
    <xslt:when test="$name = concat('T__', name(..))">
      <xslt:variable name="macro" select="substring-before(substring-after(., '{'), '}')"/>
      <xslt:copy>
        <xslt:apply-templates select="@*"/>
        <xslt:attribute name="macro">1</xslt:attribute>
        <xslt:choose>
          <xslt:when test="contains($macro, '=') and not(contains(substring-before($macro, '='), '#'))">
            <xslt:attribute name="xpath"><xslt:value-of select="substring-after($macro, '=')"/></xslt:attribute>
            <xslt:attribute name="name"><xslt:value-of select="substring-before($macro, '=')"/></xslt:attribute>
          </xslt:when>
          <xslt:when test="contains($macro, '#') and not(contains(substring-before($macro, '#'), '=')) and contains($macro, '[')">
            <xslt:attribute name="match"><xslt:value-of select="concat('[', substring-after($macro, '['))"/></xslt:attribute>
            <xslt:attribute name="uid"><xslt:value-of select="substring-before(substring-after($macro, '#'), '[')"/></xslt:attribute>
            <xslt:attribute name="name"><xslt:value-of select="substring-before($macro, '#')"/></xslt:attribute>
          </xslt:when>
          <xslt:when test="contains($macro, '#') and not(contains(substring-before($macro, '#'), '='))">
            <xslt:attribute name="uid"><xslt:value-of select="substring-after($macro, '#')"/></xslt:attribute>
            <xslt:attribute name="name"><xslt:value-of select="substring-before($macro, '#')"/></xslt:attribute>
          </xslt:when>
        </xslt:choose>
        <xslt:text>{MACRO}</xslt:text>
      </xslt:copy>
    </xslt:when>
    <xslt:otherwise>
      <xslt:call-template name="copy_element"/>
    </xslt:otherwise>
  </xslt:choose>
</xslt:template>

<xslt:include href="CommonMatch.xslt"/>
</xslt:stylesheet>
