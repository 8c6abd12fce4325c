// The project categories: which income entries a project keeps and how its income is counted.

export type IncomeMode = 'recurring' | 'milestone' | 'fixed'
export type EntryTable = 'ecommerce' | 'call_center' | 'universal'

export interface CategoryField {
  key: string
  label: string
  type: 'text' | 'number' | 'decimal'
}

export interface ProjectCategory {
  key: string
  label: string
  incomeMode: IncomeMode
  entryTable?: EntryTable
  fields?: CategoryField[]
}

const text = (key: string, label: string): CategoryField => ({ key, label, type: 'text' })
const number = (key: string, label: string): CategoryField => ({ key, label, type: 'number' })
const decimal = (key: string, label: string): CategoryField => ({ key, label, type: 'decimal' })

/** Every category, in the order of the category pickers. */
export const projectCategories: readonly ProjectCategory[] = [
  { key: 'ecommerce', label: 'E-commerce', incomeMode: 'recurring', entryTable: 'ecommerce' },
  { key: 'call_center', label: 'Call Center', incomeMode: 'recurring', entryTable: 'call_center' },
  {
    key: 'seo',
    label: 'SEO',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [text('keywords', 'Keyword(s)'), text('currentRanking', 'Current Ranking'), text('targetRanking', 'Target Ranking')],
  },
  {
    key: 'digital_marketing',
    label: 'Digital Marketing / Social Media Marketing',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [text('platform', 'Platform'), text('campaignName', 'Campaign Name'), number('reach', 'Reach / Impressions')],
  },
  {
    key: 'ppc',
    label: 'PPC / Paid Ads Management',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [text('platform', 'Platform'), decimal('adSpend', 'Ad Spend'), number('clicks', 'Clicks'), number('conversions', 'Conversions')],
  },
  {
    key: 'email_marketing',
    label: 'Email Marketing',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [text('campaignName', 'Campaign Name'), number('emailsSent', 'Emails Sent'), decimal('openRate', 'Open Rate (%)')],
  },
  {
    key: 'lead_generation',
    label: 'Lead Generation',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [number('leadsGenerated', 'Leads Generated'), number('qualifiedLeads', 'Qualified Leads'), text('source', 'Source / Channel')],
  },
  { key: 'web_development', label: 'Web Development', incomeMode: 'milestone' },
  { key: 'app_development', label: 'App Development', incomeMode: 'milestone' },
  { key: 'graphic_design', label: 'Graphic Design / Branding', incomeMode: 'fixed' },
  {
    key: 'content_writing',
    label: 'Content Writing / Copywriting',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [number('piecesDelivered', 'Pieces Delivered'), number('wordCount', 'Word Count')],
  },
  { key: 'video_editing', label: 'Video Editing / Production', incomeMode: 'fixed' },
  {
    key: 'virtual_assistant',
    label: 'Virtual Assistant Services',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [decimal('hoursWorked', 'Hours Worked'), number('tasksCompleted', 'Tasks Completed')],
  },
  {
    key: 'bookkeeping',
    label: 'Bookkeeping / Accounting',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [number('transactionsProcessed', 'Transactions Processed'), number('reportsDelivered', 'Reports Delivered')],
  },
  {
    key: 'it_support',
    label: 'IT Support / Managed IT',
    incomeMode: 'recurring',
    entryTable: 'universal',
    fields: [number('ticketsResolved', 'Tickets Resolved'), number('systemsManaged', 'Systems Managed')],
  },
  { key: 'recruitment', label: 'Recruitment / Staffing', incomeMode: 'fixed' },
]

/** The category with the key; the "ecommerce" one for an empty key or one not in the table. */
export function getProjectCategory(key: string | null | undefined): ProjectCategory {
  return projectCategories.find((c) => c.key === key) ?? projectCategories[0]
}
