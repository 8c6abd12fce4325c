// The printed prescription: a self-contained page for a print window that prints itself. Every record
// value is escaped, the colour checked and the logo limited to our uploads and http(s) links.
import type { BusinessSettings } from '@core/settings/settingsSlice'
import { escapeHtml, escapeMultiline, safeColor, safeImageUrl } from '@ui/print/html'
import { openPrintWindow } from '@ui/print/printWindow'
import { todayDateString } from '@ui/workday'
import { ageOf } from '../medicalRules'
import type { MedicalTemplate } from '../medicalPrints'
import { longDate, namedMedications, type Medication } from './prescriptionRules'

export const DEFAULT_PRESCRIPTION_COLOR = '#2563eb'
export const DEFAULT_PRESCRIPTION_FOOTER = 'This prescription is valid as directed by the prescribing doctor.'
export const DEFAULT_CLINIC_NAME = 'Medical Clinic'

export interface PrescriptionPrintData {
  diagnosis?: string | null
  medications?: Partial<Medication>[] | null
  notes?: string | null
  prescribedDate?: string | null
  nextVisitDate?: string | null
  doctorName?: string | null
  doctorSpecialization?: string | null
  patientName?: string | null
  patientPhone?: string | null
  patientDob?: string | null
  patientGender?: string | null
}

export interface PrescriptionPrintOptions {
  primaryColor?: string
  footerMessage?: string
  showLogo?: boolean
  showBusinessPhone?: boolean
  showBusinessEmail?: boolean
  showBusinessAddress?: boolean
  showCustomerPhone?: boolean
  businessPhone?: string | null
  businessEmail?: string | null
  businessAddress?: string | null
  businessLogoUrl?: string | null
}

/** The print options from the invoice template and the business settings. */
export function prescriptionPrintOptions(template: MedicalTemplate, settings: Partial<BusinessSettings> | null): PrescriptionPrintOptions {
  return {
    primaryColor: template.primaryColor,
    footerMessage: template.typeOverrides?.prescription?.footerMessage,
    showLogo: template.showLogo,
    showBusinessPhone: template.showBusinessPhone,
    showBusinessEmail: template.showBusinessEmail,
    showBusinessAddress: template.showBusinessAddress,
    showCustomerPhone: template.showCustomerPhone,
    businessPhone: settings?.phone,
    businessEmail: settings?.email,
    businessAddress: settings?.address,
    businessLogoUrl: settings?.logoUrl,
  }
}

/** The clinic's name on the print: the business settings' name, else "Medical Clinic". */
export const clinicNameOf = (settings: Partial<BusinessSettings> | null) => settings?.name || DEFAULT_CLINIC_NAME

const on = (flag: boolean | undefined) => flag !== false

function infoGroup(label: string, value: string, under?: string) {
  return (
    `<div class="info"><div class="label">${escapeHtml(label)}</div><div class="value">${escapeHtml(value)}</div>` +
    (under ? `<div class="under">${escapeHtml(under)}</div>` : '') +
    '</div>'
  )
}

/** The page of one prescription. */
export function prescriptionHtml(data: PrescriptionPrintData, clinicName: string, options: PrescriptionPrintOptions, now = new Date()): string {
  const colour = safeColor(options.primaryColor, DEFAULT_PRESCRIPTION_COLOR)
  const footer = options.footerMessage || DEFAULT_PRESCRIPTION_FOOTER
  const patient = data.patientName || ''

  const contact = [
    on(options.showBusinessPhone) ? options.businessPhone : '',
    on(options.showBusinessEmail) ? options.businessEmail : '',
    on(options.showBusinessAddress) ? options.businessAddress : '',
  ].filter((v): v is string => typeof v === 'string' && v.trim() !== '')
  const logo = on(options.showLogo) ? safeImageUrl(options.businessLogoUrl) : null
  let html = '<header class="head"><div>'
  html += `<div class="clinic">${escapeHtml(clinicName)}</div><div class="kind">Medical Prescription</div>`
  if (contact.length > 0) html += `<div class="contact">${contact.map(escapeHtml).join(' · ')}</div>`
  html += '</div>'
  html += logo ? `<img class="logo" src="${escapeHtml(logo)}" alt="">` : '<div class="rx">℞</div>'
  html += '</header>'

  const phone = on(options.showCustomerPhone) && data.patientPhone ? data.patientPhone : undefined
  const age = ageOf(data.patientDob, now)
  const ageGender = [age === null ? '' : `${age} yrs`, data.patientGender || ''].filter(Boolean).join(' / ')
  html += '<section class="band">'
  html += infoGroup('Patient', patient || '—', phone)
  if (ageGender) html += infoGroup('Age / Gender', ageGender)
  html += infoGroup('Date', longDate(data.prescribedDate))
  if (data.doctorName) html += infoGroup('Prescribing Doctor', data.doctorName, data.doctorSpecialization || undefined)
  html += '</section>'

  html += `<h2>Diagnosis</h2><p>${escapeMultiline(data.diagnosis || '—')}</p>`
  const named = namedMedications(data.medications)
  html += '<h2>Medications</h2>'
  if (named.length === 0) {
    html += '<p class="none">No medications listed.</p>'
  } else {
    const rows = named
      .map(
        (m, i) =>
          `<tr><td>${i + 1}. ${escapeHtml(m.name)}</td><td>${escapeHtml(m.dosage || '—')}</td><td>${escapeHtml(m.frequency || '—')}</td>` +
          `<td>${escapeHtml(m.duration || '—')}</td><td>${escapeHtml(m.instructions || '')}</td></tr>`,
      )
      .join('')
    html +=
      '<table><thead><tr><th>Drug Name</th><th>Dosage</th><th>Frequency</th><th>Duration</th><th>Instructions</th></tr></thead>' +
      `<tbody>${rows}</tbody></table>`
  }
  if (data.notes) html += `<h2>Notes</h2><p>${escapeMultiline(data.notes)}</p>`
  if (data.nextVisitDate) html += `<p><span class="next">Next Visit: ${escapeHtml(longDate(data.nextVisitDate))}</span></p>`

  html += `<footer><div class="foot"><span>Generated on ${escapeHtml(longDate(todayDateString(now)))}</span>`
  html += `<span class="sign">Doctor's Signature</span></div><div class="disclaimer">${escapeMultiline(footer)}</div></footer>`

  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(`Prescription — ${patient}`)}</title><style>
@page{margin:12mm}
body{font-family:'Segoe UI',Arial,sans-serif;font-size:13px;color:#111827;margin:0;padding:32px}
@media print{body{padding:16px}}
.head{display:flex;justify-content:space-between;align-items:flex-start;border-bottom:3px solid ${colour};padding-bottom:12px;margin-bottom:16px}
.clinic{font-size:22px;font-weight:700;color:${colour}}
.kind{color:#4b5563;margin-top:2px}.contact{color:#6b7280;font-size:12px;margin-top:4px}
.logo{max-height:64px;max-width:160px}
.rx{font-size:36px;font-weight:700;color:${colour};line-height:1}
.band{display:flex;flex-wrap:wrap;gap:24px;background:#f3f4f6;border-radius:6px;padding:12px 16px;margin-bottom:16px}
.label{color:#6b7280;font-size:11px;text-transform:uppercase;letter-spacing:.04em}
.value{font-weight:600}.under{color:#4b5563;font-size:12px}
h2{font-size:14px;color:${colour};margin:16px 0 6px}
p{margin:0 0 8px}.none{color:#6b7280}
table{width:100%;border-collapse:collapse}
th{background:${colour};color:#fff;text-align:left;padding:6px 8px}
td{padding:6px 8px;border-bottom:1px solid #e5e7eb}
tbody tr:nth-child(even){background:#f9fafb}
.next{display:inline-block;background:#dcfce7;color:#166534;border:1px solid #86efac;border-radius:999px;padding:2px 10px;font-weight:600}
footer{margin-top:40px}
.foot{display:flex;justify-content:space-between;align-items:flex-end;color:#6b7280}
.sign{border-top:1px solid #111827;padding-top:4px;min-width:180px;text-align:center;color:#111827}
.disclaimer{margin-top:16px;text-align:center;font-size:11px;color:#9ca3af}
</style></head><body>${html}</body></html>`
}

/** Opens the prescription in a print window that prints itself 400 ms after it is written. */
export function printPrescription(data: PrescriptionPrintData, clinicName: string, options: PrescriptionPrintOptions) {
  return openPrintWindow(prescriptionHtml(data, clinicName, options), { width: 800, height: 900, trigger: 'delay', focus: true })
}
