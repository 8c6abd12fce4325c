// "/staff/documents": the company's HR documents, filtered by category, to open.
import * as React from 'react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { FilterChips } from '@ui/filter-chips'
import { CardSkeletons, DocumentCard, inCategory } from './DocumentCards'
import { fetchCompanyDocuments, selectCompanyDocuments } from './employeeDocumentsSlice'

export default function CompanyDocumentsPage() {
  const dispatch = useAppDispatch()
  const { docs, categories, loading } = useAppSelector(selectCompanyDocuments)
  const [chip, setChip] = React.useState('All')

  React.useEffect(() => {
    void dispatch(fetchCompanyDocuments())
  }, [dispatch])

  const shown = inCategory(docs, chip)
  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Company Documents</h1>
        <p className="text-sm text-muted-foreground">HR policies, forms and company documents</p>
      </div>
      <FilterChips label="Categories" options={['All', ...categories]} value={chip} onChange={setChip} />
      {loading && docs.length === 0 ? (
        <CardSkeletons count={4} />
      ) : shown.length === 0 ? (
        <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">No documents available.</p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2">
          {shown.map((d) => (
            <DocumentCard key={d.id} doc={d} />
          ))}
        </div>
      )}
    </div>
  )
}
