/*
 * Moves WizardOptions to and from controls spread over the lookup, confirm and templates pages.
 * show and read handle the same ten fields, so read after show gives back those ten values; any
 * other WizardOptions field keeps its default in read. Nothing is cached: read takes the controls
 * as they stand at each call.
 */
#include "ui/OptionControls.h"

#include "ui/pages/ConfirmPage.h"
#include "ui/pages/LookupPage.h"
#include "ui/pages/TemplatesPage.h"

#include <QCheckBox>
#include <QLineEdit>

OptionControls::OptionControls(LookupPage &lookup, ConfirmPage &confirm, TemplatesPage &templates)
    : m_lookup(lookup)
    , m_confirm(confirm)
    , m_templates(templates)
{
}

void OptionControls::show(const WizardOptions &options)
{
    // Only indexes 1 and 2 of chkID3 are used here.
    m_confirm.chkID3[1]->setChecked(options.writeId3v1);
    m_confirm.chkID3[2]->setChecked(options.writeId3v2);
    m_templates.txtPath->setText(options.pathTemplate);
    m_templates.txtFilename->setText(options.fileTemplate);
    m_templates.chkAlbumArt->setChecked(options.albumArt);
    // These setters emit the boxes' change signals, which NamePreview uses to recompute its
    // preview.
    m_templates.chkNewPath->setChecked(options.newPath);
    m_templates.chkNewFilename->setChecked(options.newFile);
    m_templates.txtAlbumArt->setText(options.albumFile);
    m_lookup.chkAutoRefine->setChecked(options.autoRefine);
    m_templates.chkEmbedArt->setChecked(options.embedArt);
}

WizardOptions OptionControls::read() const
{
    WizardOptions options;
    options.writeId3v1 = m_confirm.chkID3[1]->isChecked();
    options.writeId3v2 = m_confirm.chkID3[2]->isChecked();
    options.pathTemplate = m_templates.txtPath->text();
    options.fileTemplate = m_templates.txtFilename->text();
    options.albumArt = m_templates.chkAlbumArt->isChecked();
    options.newPath = m_templates.chkNewPath->isChecked();
    options.newFile = m_templates.chkNewFilename->isChecked();
    options.albumFile = m_templates.txtAlbumArt->text();
    options.autoRefine = m_lookup.chkAutoRefine->isChecked();
    options.embedArt = m_templates.chkEmbedArt->isChecked();
    return options;
}
