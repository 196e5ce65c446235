<?xml version="1.0"?>
<xslt:stylesheet id="PrepareProjectFile.xslt" version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">
  <!-- The project file keeps only what the user chose: the selected objects, the resolved data
       types that name a target, and what lies below them with a target or export setting. -->
  <xslt:import href="Common.xslt"/>
  <xslt:output method="xml" indent="no"/>

  <xslt:template match="/DatabaseInfo">
    <DatabaseInfo>
      <xslt:copy-of select="@*"/>
      <SelectedObjects>
        <xslt:apply-templates select="*"/>
      </SelectedObjects>
    </DatabaseInfo>
  </xslt:template>

  <xslt:template match="*">
    <xslt:if test="@selected
                   or (self::ResolvedDataTypes and .//*[@target])
                   or ((ancestor::*[@selected] or ancestor::ResolvedDataTypes)
                       and (@target or @export or .//*[@target or @export]))
                   or .//*[@selected] or .//ResolvedDataTypes">
      <xslt:copy>
        <xslt:copy-of select="@*[name() != 'selected' and name() != 'active' and name() != 'merged' and name() != 'id']"/>
        <xslt:apply-templates select="node()"/>
      </xslt:copy>
    </xslt:if>
  </xslt:template>

  <xslt:template match="text()">
    <xslt:if test="normalize-space(.) != ''">
      <xslt:value-of select="."/>
    </xslt:if>
  </xslt:template>
</xslt:stylesheet>
