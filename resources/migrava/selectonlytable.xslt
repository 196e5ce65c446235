<?xml version="1.0"?>
<xslt:stylesheet id="selectonlytable.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo" extension-element-prefixes="dbinfo">
  <xslt:output method="xml" omit-xml-declaration="yes"/>
  <!-- Over the parse tree of one query: the one table it selects from, inside OUT. One table
       reference outside the where clause gives it; two give the one whose name or correlation
       name is T of a select list made only of T.*; anything else gives nothing. -->
  <xslt:param name="always" select="true()"/>

  <xslt:variable name="refs" select="//table_reference[not(ancestor::where_clause)]"/>

  <xslt:template name="last-part">
    <xslt:param name="node"/>
    <xslt:variable name="parts" select="$node//*[self::identifier or self::sql_identifier or @type = 'TOKEN'][normalize-space(.) != '' and normalize-space(.) != '.']"/>
    <xslt:value-of select="normalize-space($parts[last()])"/>
  </xslt:template>

  <xslt:template match="/">
    <OUT>
      <xslt:choose>
        <xslt:when test="count($refs) = 1">
          <xslt:value-of select="normalize-space($refs[1]//qualified_sql_identifier[1])"/>
        </xslt:when>
        <xslt:when test="count($refs) = 2">
          <xslt:variable name="select" select="(//from_clause)[1]/ancestor::sub_select[1]"/>
          <xslt:variable name="items" select="$select//select_expression[not(ancestor::sub_select[1] != $select)]"/>
          <xslt:variable name="text" select="normalize-space($items[1])"/>
          <xslt:if test="count($items) = 1 and substring($text, string-length($text)) = '*' and contains($text, '.')">
            <xslt:variable name="t" select="dbinfo:MakeUpper(dbinfo:NormalizeIdentifier(normalize-space(substring($text, 1, string-length($text) - 2))))"/>
            <xslt:for-each select="$refs">
              <xslt:variable name="own">
                <xslt:call-template name="last-part">
                  <xslt:with-param name="node" select="qualified_sql_identifier[1]"/>
                </xslt:call-template>
              </xslt:variable>
              <xslt:variable name="alias">
                <xslt:call-template name="last-part">
                  <xslt:with-param name="node" select="correlation_clause[1]"/>
                </xslt:call-template>
              </xslt:variable>
              <xslt:if test="($alias != '' and dbinfo:MakeUpper(dbinfo:NormalizeIdentifier($alias)) = $t) or (not(correlation_clause) and dbinfo:MakeUpper(dbinfo:NormalizeIdentifier($own)) = $t)">
                <xslt:if test="not(preceding::table_reference[count(. | $refs) = count($refs)])">
                  <xslt:value-of select="normalize-space(qualified_sql_identifier[1])"/>
                </xslt:if>
              </xslt:if>
            </xslt:for-each>
          </xslt:if>
        </xslt:when>
      </xslt:choose>
    </OUT>
  </xslt:template>
</xslt:stylesheet>
