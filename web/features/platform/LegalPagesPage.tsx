// "/super-admin/legal-pages": the Terms of Service, Privacy Policy and Refund Policy of the landing site.
import * as React from 'react'
import { Loader2Icon, SaveIcon } from 'lucide-react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { Skeletons } from '@ui/skeletons'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import { Textarea } from '@ui/textarea'
import {
  fetchLegalPages,
  saveLegalPage,
  selectLegalPages,
  setPrivacyContent,
  setRefundContent,
  setTermsContent,
  type LegalType,
} from './legalPagesSlice'

const pages: { type: LegalType; title: string; setter: (content: string) => { type: string; payload: string }; saving: 'savingTerms' | 'savingPrivacy' | 'savingRefund' }[] = [
  { type: 'terms', title: 'Terms of Service', setter: setTermsContent, saving: 'savingTerms' },
  { type: 'privacy', title: 'Privacy Policy', setter: setPrivacyContent, saving: 'savingPrivacy' },
  { type: 'refund', title: 'Refund Policy', setter: setRefundContent, saving: 'savingRefund' },
]

/** "Jan 5, 2025"; empty when there is no date. */
export function updatedText(iso: string | null | undefined): string {
  if (!iso) return ''
  const d = new Date(iso)
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' })
}

export default function LegalPagesPage() {
  const dispatch = useAppDispatch()
  const state = useAppSelector(selectLegalPages)
  React.useEffect(() => {
    void dispatch(fetchLegalPages())
  }, [dispatch])

  async function save(type: LegalType, title: string) {
    const result = await dispatch(saveLegalPage({ type, content: state[type].content }))
    if (saveLegalPage.fulfilled.match(result)) toast.success(`${title} saved`)
    else toast.error(result.payload || 'Failed to save')
  }

  return (
    <div className="space-y-6 p-6">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">Legal Pages</h1>
        <p className="mt-1 text-sm text-muted-foreground">Manage the Terms of Service, Privacy Policy, and Refund Policy shown on the landing page.</p>
      </div>
      {state.loading ? (
        <Skeletons count={2} block="h-40 rounded-lg bg-muted" />
      ) : (
        <Tabs defaultValue="terms">
          <TabsList>
            {pages.map((p) => (
              <TabsTrigger key={p.type} value={p.type}>
                {p.title}
              </TabsTrigger>
            ))}
          </TabsList>
          {pages.map((p) => {
            const doc = state[p.type]
            const saving = state[p.saving]
            return (
              <TabsContent key={p.type} value={p.type}>
                <section aria-label={p.title} className="space-y-3 rounded-lg border border-border bg-card p-5 text-card-foreground">
                  <div className="flex flex-wrap items-start justify-between gap-3">
                    <div>
                      <h2 className="font-semibold">{p.title}</h2>
                      <p className="text-sm text-muted-foreground">Last updated: {updatedText(doc.updatedAt)}</p>
                    </div>
                    <Button disabled={saving} onClick={() => void save(p.type, p.title)}>
                      {saving ? <Loader2Icon className="size-4 animate-spin" aria-hidden /> : <SaveIcon className="size-4" aria-hidden />}
                      {saving ? 'Saving...' : 'Save'}
                    </Button>
                  </div>
                  <Textarea
                    aria-label={`${p.title} text`}
                    rows={18}
                    className="min-h-[27rem] font-mono"
                    placeholder={`Write your ${p.title} here...`}
                    value={doc.content}
                    onChange={(e) => dispatch(p.setter(e.target.value))}
                  />
                  <p className="text-xs text-muted-foreground">
                    Publicly accessible at <code className="rounded bg-muted px-1">/{p.type}</code> on the landing page.
                  </p>
                </section>
              </TabsContent>
            )
          })}
        </Tabs>
      )}
    </div>
  )
}
