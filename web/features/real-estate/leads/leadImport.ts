// Reading leads out of a spreadsheet (.xlsx, .xls, .csv) and the downloadable import template.
import {
  downloadWorkbook,
  mapRecord,
  readSpreadsheetFile,
  readWorkbookRows,
  templateWorkbook,
  type FieldHeaders,
  type ParsedSheet,
  type ReadContext,
} from '@ui/spreadsheet-import'
import type { LeadImportRow } from './leadsSlice'

export const TEMPLATE_FILE_NAME = 'leads_import_template.xlsx'
/** A larger file is refused unread. */
export const MAX_FILE_BYTES = 5 * 1024 * 1024
export const ISSUES_SHOWN = 20

export const TEMPLATE_HEADERS = ['Name', 'Phone', 'Email', 'Source', 'Notes']
export const TEMPLATE_SAMPLES = [
  ['Jane Cooper', '+14155550123', 'jane.cooper@example.com', 'Website', 'Looking for a two-bedroom flat'],
  ['Robert Fox', '+447911123456', 'robert.fox@example.com', 'Referral', ''],
]

const FIELD_HEADERS: FieldHeaders<keyof LeadImportRow> = [
  ['name', ['name', 'full name', 'lead name', 'contact']],
  ['phone', ['phone', 'phone number', 'mobile']],
  ['email', ['email', 'email address']],
  ['source', ['source']],
  ['notes', ['notes', 'note']],
]

export type ParsedLeads = ParsedSheet<LeadImportRow>

/** A phone number is a code: kept as typed, never in exponent form. */
export const mapLeadRecord = (record: Record<string, unknown>, context?: ReadContext): Partial<LeadImportRow> =>
  mapRecord(record, FIELD_HEADERS, { context, codes: [['phone', 'Phone']] })

export function readLeadWorkbook(data: ArrayBuffer, fileName: string): ParsedLeads {
  return readWorkbookRows(data, fileName, mapLeadRecord, 'name')
}

export function readLeadFile(file: File): Promise<ParsedLeads> {
  return readSpreadsheetFile(file, mapLeadRecord, 'name', { maxBytes: MAX_FILE_BYTES })
}

/** The template: sheet "Leads" with the header row and two example rows. */
export const buildLeadTemplate = () => templateWorkbook('Leads', TEMPLATE_HEADERS, TEMPLATE_SAMPLES)

export function downloadLeadTemplate(): void {
  downloadWorkbook(buildLeadTemplate(), TEMPLATE_FILE_NAME)
}
